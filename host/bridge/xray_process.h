#pragma once

// Supervision of at most one Xray child process for the desktop bridge: write the configuration,
// start Xray hidden, decide within 350 ms whether the start worked, watch for its end, and
// terminate it on a disconnect or before the next launch. Keeps the texts of the status reply.
//
// Launch and Stop run on the bridge's thread, Snapshot on any; the end of Xray is noticed on the
// exit watch's thread, which also runs the callback. One mutex guards the fields; it is never held
// across spawning, waiting, pipe reads or the callback.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/child_process.h"
#include "bridge/core_failure_reason.h"
#include "bridge/exit_watch.h"
#include "bridge/output_drain.h"

namespace tamrel::host {

struct XrayStatusSnapshot {
    bool isRunning = false;
    std::filesystem::path binaryPath;  // of the last launch that created a process
    std::filesystem::path configPath;  // of that launch
    std::string localEndpoint;         // "host:port" of that launch; empty when no process
    std::string lastError;             // why Xray ended on its own; empty otherwise
};

class XrayProcess {
public:
    static constexpr std::chrono::milliseconds kStartupWait{350};
    static constexpr std::chrono::milliseconds kStopWait{2000};
    static constexpr std::string_view kConfigFileName = "xray-client.json";

    XrayProcess() = default;
    // Stops the process, then releases the callback and the texts.
    ~XrayProcess();
    XrayProcess(const XrayProcess&) = delete;
    XrayProcess& operator=(const XrayProcess&) = delete;

    // Stops any earlier process, finds Xray (`manualExecutable` may be empty), writes
    // `configJson` byte for byte to "xray-client.json" in the host data folder, leaves the logs
    // there plain files (core_log_files.h) and starts "<xray> run -config <file>" in Xray's
    // folder. Succeeds when Xray is still running after
    // kStartupWait. On failure `error` (when given) receives one sentence.
    bool Launch(std::string_view configJson, const std::filesystem::path& manualExecutable,
                std::string_view localEndpoint, std::string* error);

    // Terminates the process if there is one (bounded by kStopWait), so that its end stays
    // silent; empties localEndpoint and lastError. Never fails. Waits for a running
    // unexpected-exit callback unless called from inside it.
    void Stop();
    // Stop, with `reason` as lastError: the bridge ends a core that no longer serves its entry.
    void StopBecause(std::string reason);

    XrayStatusSnapshot Snapshot() const;
    // The kept ends of both streams of the last core that ended (the whole of what a failure
    // printed, for the debug pass); empty before any has ended.
    ChildOutput LastOutput() const;

    // Run on the exit watch's thread, outside the lock, when Xray ends without Stop. It may call
    // back into this object; it must not wait for the thread that calls Stop.
    void SetUnexpectedExitCallback(std::function<void()> callback);

private:
    void OnProcessExited();

    mutable std::mutex lock_;
    std::optional<ChildProcess> process_;
    // Owns both pipe read ends and reads them while Xray runs.
    std::unique_ptr<OutputDrain> output_;
    // Stays after it has fired, until the next Stop joins its thread.
    std::unique_ptr<ExitWatch> exitWait_;
    bool stopRequested_ = false;
    std::filesystem::path binaryPath_;
    std::filesystem::path configPath_;
    // Where the running core's record is (the host data folder).
    std::filesystem::path recordFolder_;
    std::string localEndpoint_;
    std::string lastError_;
    ChildOutput lastOutput_;
    std::function<void()> onUnexpectedExit_;
};

// The sentence for a core (or its version check) that could not be started.
std::string SpawnFailureSentence(const SpawnFailure& failure);
// The sentence for a core whose start could not be prepared, for the system's `reason`.
std::string PrepareFailureSentence(std::string_view reason);
// The sentences the bridge shares with the process's own: a connect without its arguments, a
// core that ended at its start without a word.
std::string MissingArgumentsSentence();
std::string ExitedAtOnceSentence();

}  // namespace tamrel::host
