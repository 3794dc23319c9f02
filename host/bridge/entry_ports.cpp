#include "bridge/entry_ports.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "bridge/core_failure_reason.h"
#include "bridge/entry_probe.h"

namespace tamrel::host {
namespace {

constexpr std::chrono::milliseconds kTakenProbeTimeout{500};
// The system's reason is quoted up to this many bytes, so the advice after it always shows.
constexpr std::size_t kShownSystemReasonBytes = 120;
constexpr int kHighestPort = 65535;

std::string SystemSays(std::string_view reason) {
    std::string text(reason);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        return {};
    }
    return " (the system says: " + CutForDisplay(std::move(text), kShownSystemReasonBytes) + ")";
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

std::string PortInUseSentence(std::string_view host, int port, std::string_view systemReason) {
    return "Port " + std::to_string(port) + " on " + std::string(host) +
           " is already in use by another program, so Xray could not open Tamrel's local "
           "entry" +
           SystemSays(systemReason) +
           ". Close that program, or choose another local port in Settings.";
}

std::string ListenFailureSentence(std::string_view host, int port, std::string_view systemReason) {
    return "Xray could not open Tamrel's local entry on port " + std::to_string(port) + " of " +
           std::string(host) + SystemSays(systemReason) +
           ". Choose another local port in Settings.";
}

bool SaysPortInUse(std::string_view systemReason) {
    const std::string lowered = Lowered(systemReason);
    return lowered.find("address already in use") != std::string::npos ||
           lowered.find("only one usage of each socket address") != std::string::npos;
}

std::optional<std::string> TakenEntryPort(const SocksEndpoint& split) {
    for (const int port : {split.port, split.port + 1}) {
        if (port > kHighestPort) {
            continue;
        }
        if (ProbeEntry({split.host, port}, kTakenProbeTimeout) == EntryAnswer::accepted) {
            return PortInUseSentence(split.host, port);
        }
    }
    return std::nullopt;
}

}  // namespace tamrel::host
