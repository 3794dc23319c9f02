#include "bridge/xray_process.h"

#include <utility>

#include "bridge/bridge_texts.h"
#include "bridge/core_environment.h"
#include "bridge/core_failure_reason.h"
#include "bridge/core_log_files.h"
#include "bridge/core_record.h"
#include "bridge/host_data_folder.h"
#include "bridge/path_text.h"
#include "bridge/socks_endpoint.h"
#include "bridge/xray_locator.h"
#include "foundation/private_file.h"

namespace tamrel::host {
namespace {

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

}  // namespace

std::string SpawnFailureSentence(const SpawnFailure& failure) {
    return failure.stage == SpawnFailure::Stage::preparing
               ? PrepareFailureSentence(failure.reason)
               : FillPlaceholders(translate("XrayProcess", "Unable to launch Xray. %1"),
                                  {failure.reason});
}

std::string PrepareFailureSentence(std::string_view reason) {
    return FillPlaceholders(
        translate("XrayProcess", "Unable to prepare the local Xray process. %1"), {reason});
}

std::string MissingArgumentsSentence() {
    return translate("XrayProcess", "Missing Xray launch arguments.");
}

std::string ExitedAtOnceSentence() {
    return translate("XrayProcess", "Xray exited immediately.");
}

XrayProcess::~XrayProcess() {
    Stop();
}

bool XrayProcess::Launch(std::string_view configJson, const std::filesystem::path& manualExecutable,
                         std::string_view localEndpoint, std::string* error) {
    if (configJson.empty()) {
        SetError(error, MissingArgumentsSentence());
        return false;
    }
    Stop();

    const std::optional<std::filesystem::path> executable = LocateXray(manualExecutable, error);
    if (!executable) {
        return false;
    }

    const std::optional<std::filesystem::path> folder = HostDataFolder();
    const std::filesystem::path configPath =
        folder ? *folder / kConfigFileName : std::filesystem::path();
    if (!folder || !writePrivateFileAtomically(configPath, configJson, nullptr)) {
        SetError(error, translate("XrayProcess", "Unable to write the local Xray config file."));
        return false;
    }
    if (!PrepareCoreLogFiles(*folder, error)) {
        return false;
    }

    SpawnFailure failure;
    std::optional<SpawnedChild> child = SpawnHidden({*executable,
                                                     {"run", "-config", PathText(configPath)},
                                                     executable->parent_path(),
                                                     PassesToCore},
                                                    &failure);
    if (!child) {
        SetError(error, SpawnFailureSentence(failure));
        return false;
    }
    std::string reason;
    std::unique_ptr<OutputDrain> output =
        OutputDrain::Start(std::move(child->stdoutRead), std::move(child->stderrRead), &reason);
    if (!output) {
        child->process.Terminate(kStopWait);
        SetError(error, PrepareFailureSentence(reason));
        return false;
    }

    const ChildProcess::WaitResult started = child->process.WaitForExit(kStartupWait);
    if (started == ChildProcess::WaitResult::running) {
        bool watched = false;
        std::uint32_t coreId = 0;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            process_ = std::move(child->process);
            output_ = std::move(output);
            binaryPath_ = *executable;
            configPath_ = configPath;
            localEndpoint_ = std::string(localEndpoint);
            lastError_.clear();
            stopRequested_ = false;
            // Armed under the lock so that the watch cannot report the end before it is
            // recorded; starting it neither waits nor calls back here (the watch thread takes
            // this lock first).
            exitWait_ = ExitWatch::Start(
                *process_, [this] { OnProcessExited(); }, &reason);
            watched = exitWait_ != nullptr;
            coreId = process_->Id();
            recordFolder_ = *folder;
        }
        if (watched) {
            // Should the core ever outlive this host, the next start ends it by this record.
            RecordCore(*folder, coreId);
            return true;
        }
        SetError(error, FillPlaceholders(translate("XrayProcess",
                                                   "Unable to monitor the local Xray process. %1"),
                                         {reason}));
        Stop();
        return false;
    }

    // Ended within the start-up wait. A failed wait leaves a process that may still run, so it is
    // ended first: no core may outlive a failed launch.
    if (started == ChildProcess::WaitResult::failed) {
        child->process.Terminate(kStopWait);
    }
    ChildOutput ended = output->Finish();
    std::string message = CoreFailureReason(ended.standardError, ended.standardOutput);
    if (message.empty()) {
        message = ExitedAtOnceSentence();
    }
    output.reset();
    child.reset();
    {
        const std::lock_guard<std::mutex> guard(lock_);
        lastOutput_ = std::move(ended);
        binaryPath_ = *executable;
        configPath_ = configPath;
        localEndpoint_ = std::string(localEndpoint);
        lastError_ = message;
    }
    SetError(error, std::move(message));
    return false;
}

void XrayProcess::Stop() {
    StopBecause({});
}

void XrayProcess::StopBecause(std::string reason) {
    std::filesystem::path recordFolder;
    std::unique_ptr<ExitWatch> watch;
    std::optional<ChildProcess> process;
    std::unique_ptr<OutputDrain> output;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        watch = std::move(exitWait_);
        if (process_) {
            process = std::move(process_);
            process_.reset();
            output = std::move(output_);
            stopRequested_ = true;
            localEndpoint_.clear();
            recordFolder = recordFolder_;
        }
        lastError_ = std::move(reason);
    }
    // Without a process the watch has fired already; joining it still waits for a callback that
    // is running, so nothing of this object is in use on the watch thread afterwards.
    if (watch) {
        watch->Cancel();
    }
    if (process) {
        process->Terminate(kStopWait);
        ForgetCore(recordFolder);
    }
    // The drain keeps reading during the termination, so a core writing at its end cannot block.
    output.reset();
    process.reset();
}

XrayStatusSnapshot XrayProcess::Snapshot() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return {process_ && process_->IsRunning(), binaryPath_, configPath_, localEndpoint_,
            lastError_};
}

ChildOutput XrayProcess::LastOutput() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return lastOutput_;
}

void XrayProcess::SetUnexpectedExitCallback(std::function<void()> callback) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        std::swap(onUnexpectedExit_, callback);
    }
    // The replaced callback is released here, outside the lock.
}

void XrayProcess::OnProcessExited() {
    std::filesystem::path recordFolder;
    std::optional<ChildProcess> process;
    std::unique_ptr<OutputDrain> output;
    bool stopped = false;
    std::function<void()> callback;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        // exitWait_ stays: this runs on its thread, which the next Stop joins.
        process = std::move(process_);
        process_.reset();
        output = std::move(output_);
        stopped = stopRequested_;
        localEndpoint_.clear();
        callback = onUnexpectedExit_;
        recordFolder = recordFolder_;
    }

    std::string message;
    ChildOutput ended;
    const bool hadProcess = process.has_value();
    if (hadProcess) {
        ForgetCore(recordFolder);
        const std::uint32_t code = process->ExitCode();
        if (output) {
            ended = output->Finish();
        }
        message = CoreFailureReason(ended.standardError, ended.standardOutput);
        if (message.empty()) {
            message = FillPlaceholders(translate("XrayProcess", "Xray exited with status %1."),
                                       {std::to_string(code)});
        }
        output.reset();
        process.reset();
    }

    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (!stopped) {
            lastError_ = message;
        }
        if (hadProcess) {
            lastOutput_ = std::move(ended);
        }
        stopRequested_ = false;
    }
    if (!stopped && callback) {
        callback();
    }
}

}  // namespace tamrel::host
