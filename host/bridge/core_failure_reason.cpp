#include "bridge/core_failure_reason.h"

#include <cctype>
#include <optional>
#include <vector>

#include "bridge/bridge_texts.h"
#include "bridge/entry_ports.h"
#include "utf8.h"

namespace tamrel::host {
namespace {

constexpr std::string_view kFailurePrefix = "Failed to start: ";
constexpr std::string_view kLinkSeparator = " > ";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lines without their ends (a CR before the LF goes too).
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// "Xray 25.4.30 (Xray, Penetrates Everything.) …" and the line Xray prints after it.
bool IsBannerLine(std::string_view line) {
    return line == "A unified platform for anti-censorship." ||
           (line.starts_with("Xray ") && line.size() > 5 && IsDigit(line[5]));
}

// Xray's log lines start with "2027/01/04 04:31:18" (a fraction of a second may follow).
bool IsLogLine(std::string_view line) {
    constexpr std::string_view kShape = "dddd/dd/dd dd:dd:dd";
    if (line.size() < kShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'd' ? !IsDigit(line[i]) : line[i] != kShape[i]) {
            return false;
        }
    }
    return true;
}

// The message of a link such as "infra/conf: invalid port: x", or nothing when the link does not
// start with a component (a Go package path and ": ").
std::optional<std::string_view> ComponentMessage(std::string_view link) {
    const std::size_t colon = link.find(": ");
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    for (const char c : link.substr(0, colon)) {
        if (!(std::islower(static_cast<unsigned char>(c)) || IsDigit(c) || c == '/' || c == '_' ||
              c == '.' || c == '-')) {
            return std::nullopt;
        }
    }
    return link.substr(colon + 2);
}

// A port number in decimal, nothing else.
std::optional<int> ParsePort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    int port = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        port = port * 10 + (c - '0');
    }
    return port;
}

// "HOST:PORT" split at its last colon (brackets of an IPv6 host kept); nothing without a port.
std::optional<std::pair<std::string_view, int>> SplitAddress(std::string_view address) {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::optional<int> port = ParsePort(address.substr(colon + 1));
    if (!port) {
        return std::nullopt;
    }
    return std::pair{address.substr(0, colon), *port};
}

// What the system said, from the chain's last link as Go words it ("listen tcp 127.0.0.1:10808:
// bind: address already in use"): the reason without the operation; empty when the last link
// is one of Xray's own.
std::string_view SystemReason(std::string_view link) {
    if (ComponentMessage(link)) {
        return {};
    }
    if (link.starts_with("listen ")) {
        const std::size_t colon = link.find(": ");
        link = colon == std::string_view::npos ? std::string_view() : link.substr(colon + 2);
    }
    for (const std::string_view call : {"bind: ", "listen: "}) {
        if (link.starts_with(call)) {
            link.remove_prefix(call.size());
        }
    }
    return Trimmed(link);
}

// An inbound that could not listen: "failed to listen TCP on 10808" (or UDP, or with the
// address) somewhere in the chain, "failed to listen on address: 127.0.0.1:10808" for the host,
// and the system's reason last. The sentence names the port and says what to do.
std::optional<std::string> ListenFailureSentenceOf(const std::vector<std::string_view>& links) {
    std::optional<int> port;
    std::string_view host;
    for (const std::string_view link : links) {
        const std::optional<std::string_view> message = ComponentMessage(link);
        if (!message) {
            continue;
        }
        for (const std::string_view start : {"failed to listen TCP on ", "failed to listen UDP on ",
                                             "failed to listen on address: "}) {
            if (!message->starts_with(start)) {
                continue;
            }
            const std::string_view where = message->substr(start.size());
            if (const auto address = SplitAddress(where)) {
                host = host.empty() ? address->first : host;
                port = port.value_or(address->second);
            } else if (const std::optional<int> only = ParsePort(where); only && !port) {
                port = only;
            }
        }
    }
    if (!port) {
        return std::nullopt;
    }
    const std::string_view reason = SystemReason(links.back());
    return SaysPortInUse(reason) ? PortInUseSentence(host, *port, reason)
                                 : ListenFailureSentence(host, *port, reason);
}

std::string StartFailureSentence(std::string_view chain) {
    std::vector<std::string_view> links;
    for (std::size_t at = 0;;) {
        const std::size_t next = chain.find(kLinkSeparator, at);
        links.push_back(Trimmed(chain.substr(at, next - at)));
        if (next == std::string_view::npos) {
            break;
        }
        at = next + kLinkSeparator.size();
    }
    if (std::optional<std::string> listen = ListenFailureSentenceOf(links)) {
        return std::move(*listen);
    }
    std::string_view message = links.back();
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        if (const std::optional<std::string_view> found = ComponentMessage(*link)) {
            message = *found;
            break;
        }
    }
    // Xray's words, ended as a sentence, go in whole; only the words around them are Tamrel's.
    std::string said(message);
    if (said.empty() || (said.back() != '.' && said.back() != '!' && said.back() != '?')) {
        said += '.';
    }
    //: %1 is Xray's own message, in English, with its full stop.
    return FillPlaceholders(translate("CoreFailureReason", "Xray could not start: %1"), {said});
}

std::string FromStandardOutput(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (const std::string_view trimmed = Trimmed(*line); trimmed.starts_with(kFailurePrefix)) {
            return StartFailureSentence(trimmed.substr(kFailurePrefix.size()));
        }
    }
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string_view trimmed = Trimmed(*line);
        if (!trimmed.empty() && !IsBannerLine(trimmed) && !IsLogLine(trimmed)) {
            return std::string(trimmed);
        }
    }
    return {};
}

}  // namespace

std::string TrimProcessOutput(std::string_view text) {
    const std::size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string_view::npos) {
        return {};
    }
    text = text.substr(0, end + 1);
    return std::string(text.substr(text.find_first_not_of(" \t")));
}

std::string CutForDisplay(std::string text, std::size_t limit) {
    constexpr std::string_view kEllipsis = "\u2026";
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit - kEllipsis.size();
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    text.resize(end);
    return text + std::string(kEllipsis);
}

std::string CoreFailureReason(std::string_view standardError, std::string_view standardOutput) {
    std::string reason;
    if (engine::isValidUtf8(standardError)) {
        reason = TrimProcessOutput(standardError);
        // Too long to show: what the core said last is what ended it.
        if (reason.size() > kShownReasonBytes) {
            const std::size_t lineStart = reason.find_last_of('\n');
            if (lineStart != std::string::npos) {
                reason = TrimProcessOutput(reason.substr(lineStart + 1));
            }
        }
    }
    if (reason.empty() && engine::isValidUtf8(standardOutput)) {
        reason = FromStandardOutput(standardOutput);
    }
    return CutForDisplay(std::move(reason));
}

}  // namespace tamrel::host
