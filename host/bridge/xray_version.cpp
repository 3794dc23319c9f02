#include "bridge/xray_version.h"

#include <charconv>
#include <memory>
#include <system_error>
#include <thread>

#include "bridge/bridge_texts.h"
#include "bridge/child_process.h"
#include "bridge/core_environment.h"
#include "bridge/output_drain.h"
#include "bridge/path_text.h"
#include "bridge/xray_process.h"

namespace tamrel::host {
namespace {

constexpr std::chrono::milliseconds kCancelPoll{20};
constexpr std::chrono::milliseconds kEndWait{2000};

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// Reads a decimal number at the start of `text` and moves past it.
std::optional<std::uint32_t> TakeNumber(std::string_view& text) {
    std::uint32_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

std::optional<XrayVersion> ParseLine(std::string_view line) {
    constexpr std::string_view kName = "Xray ";
    if (!line.starts_with(kName)) {
        return std::nullopt;
    }
    line.remove_prefix(kName.size());
    // Release tags are sometimes written "v25.4.30".
    if (line.starts_with('v')) {
        line.remove_prefix(1);
    }
    XrayVersion version;
    const std::optional<std::uint32_t> major = TakeNumber(line);
    if (!major || !line.starts_with('.')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    const std::optional<std::uint32_t> minor = TakeNumber(line);
    if (!minor) {
        return std::nullopt;
    }
    version.major = *major;
    version.minor = *minor;
    if (line.starts_with('.')) {
        line.remove_prefix(1);
        const std::optional<std::uint32_t> patch = TakeNumber(line);
        if (!patch) {
            return std::nullopt;
        }
        version.patch = *patch;
    }
    // "25.4.30 (Xray, …)" or a pre-release suffix such as "-rc1"; not "25.4.30x".
    if (!line.empty() && line.front() != ' ' && line.front() != '-' && line.front() != '\r') {
        return std::nullopt;
    }
    return version;
}

}  // namespace

std::optional<std::string> XrayVersionCheck::Known(const std::filesystem::path& executable) const {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = checked_.find(executable);
    return found != checked_.end() ? std::optional(found->second.version.Text()) : std::nullopt;
}

std::string XrayVersion::Text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::optional<XrayVersion> ParseXrayVersion(std::string_view output) {
    while (!output.empty()) {
        const std::size_t end = output.find('\n');
        if (std::optional<XrayVersion> version = ParseLine(output.substr(0, end))) {
            return version;
        }
        if (end == std::string_view::npos) {
            break;
        }
        output.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> XrayVersionCheck::Check(const std::filesystem::path& executable,
                                                   const std::function<bool()>& cancelled,
                                                   std::string* error) {
    std::error_code sizeFailure;
    std::error_code timeFailure;
    const FileIdentity identity{std::filesystem::file_size(executable, sizeFailure),
                                std::filesystem::last_write_time(executable, timeFailure)};
    // A file whose identity cannot be read is asked every time.
    const bool identified = !sizeFailure && !timeFailure;
    std::optional<XrayVersion> version;
    if (identified) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (const auto found = checked_.find(executable);
            found != checked_.end() && found->second.identity == identity) {
            version = found->second.version;
        }
    }

    if (!version) {
        SpawnFailure spawnFailure;
        std::optional<SpawnedChild> child = SpawnHidden(
            {executable, {"version"}, executable.parent_path(), PassesToCore}, &spawnFailure);
        if (!child) {
            SetError(error, SpawnFailureSentence(spawnFailure));
            return std::nullopt;
        }
        std::string reason;
        std::unique_ptr<OutputDrain> output =
            OutputDrain::Start(std::move(child->stdoutRead), std::move(child->stderrRead), &reason);
        if (!output) {
            child->process.Terminate(kEndWait);
            SetError(error, PrepareFailureSentence(reason));
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
        ChildProcess::WaitResult state = ChildProcess::WaitResult::running;
        while (state == ChildProcess::WaitResult::running && !cancelled() &&
               std::chrono::steady_clock::now() < deadline) {
            state = child->process.WaitForExit(kCancelPoll);
        }
        if (state != ChildProcess::WaitResult::ended) {
            child->process.Terminate(kEndWait);
            output.reset();
            if (cancelled()) {
                return std::nullopt;
            }
            //: "version" is the command Xray was asked; it stays as it is.
            SetError(error, FillPlaceholders(translate("XrayVersion",
                                                       "%1 does not look like Xray: it did not "
                                                       "answer \"version\" within %2 seconds."),
                                             {PathText(executable),
                                              std::to_string(kAnswerWait.count() / 1000)}));
            return std::nullopt;
        }
        const ChildOutput answer = output->Finish();
        version = ParseXrayVersion(answer.standardOutput);
        if (!version) {
            //: "version" is the command Xray was asked; it stays as it is.
            SetError(error, FillPlaceholders(translate("XrayVersion",
                                                       "%1 does not look like Xray: it did not "
                                                       "answer \"version\" with an Xray "
                                                       "version."),
                                             {PathText(executable)}));
            return std::nullopt;
        }
        if (identified) {
            const std::lock_guard<std::mutex> guard(lock_);
            checked_[executable] = {identity, *version};
        }
    }

    if (*version < kOldestUsableXray) {
        SetError(error, FillPlaceholders(
                            translate("XrayVersion",
                                      "This Xray is version %1; Tamrel needs Xray %2 or newer."),
                            {version->Text(), kOldestUsableXray.Text()}));
        return std::nullopt;
    }
    return version->Text();
}

}  // namespace tamrel::host
