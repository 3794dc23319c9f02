#pragma once

// Platform seam: a hidden child process whose standard output and standard error are pipes that
// the host reads, standard input inherited from the host, that dies with the host. Linux:
// fork/exec with a parent-death signal, watched through a pidfd. Windows: CreateProcessW,
// suspended until it is in a job that ends its processes when the host ends.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/owned_handle.h"

namespace tamrel::host {

// The exit code given when the status cannot be read; messages show it as 4294967295.
inline constexpr std::uint32_t kUnknownExitCode = 0xFFFFFFFFu;

// A started child process. Destroying it closes the handle; it does not end the process.
class ChildProcess {
public:
    enum class WaitResult { ended, running, failed };

    ChildProcess(OwnedHandle handle, std::uint32_t id);
    ChildProcess(ChildProcess&&) noexcept = default;
    ChildProcess& operator=(ChildProcess&&) noexcept = default;
    ~ChildProcess();

    std::uint32_t Id() const { return id_; }
    // What an exit watch waits on (Linux: a pidfd).
    const OwnedHandle& Handle() const { return handle_; }

    // Waits at most `timeout` for the process to end.
    WaitResult WaitForExit(std::chrono::milliseconds timeout) const;
    bool IsRunning() const {
        return WaitForExit(std::chrono::milliseconds(0)) == WaitResult::running;
    }
    // Once the process has ended: its exit code (Linux: 128 + the signal number when a signal
    // ended it), or kUnknownExitCode when it cannot be read.
    std::uint32_t ExitCode();
    // Ends the process (Linux: SIGTERM, then SIGKILL when that is ignored) and waits for it at
    // most `bound` in all.
    void Terminate(std::chrono::milliseconds bound);

private:
    OwnedHandle handle_;
    std::uint32_t id_ = 0;
    std::optional<std::uint32_t> exitCode_;  // once read; Linux reads it by reaping the child
};

struct SpawnRequest {
    std::filesystem::path executable;
    std::vector<std::string> arguments;  // after the program name; UTF-8
    std::filesystem::path workingDirectory;
    // Which of the host's environment variables the child gets, by name (UTF-8); empty: all.
    std::function<bool(std::string_view name)> passesVariable{};
};

struct SpawnedChild {
    ChildProcess process;
    OwnedHandle stdoutRead;  // the host's read ends; nothing else holds them
    OwnedHandle stderrRead;
};

struct SpawnFailure {
    enum class Stage {
        preparing,  // pipes or spawn attributes
        launching,  // the start itself (missing file, no permission, bad working folder)
    };
    Stage stage = Stage::preparing;
    std::string reason;  // the system's text for the error
};

// Starts `request.executable` with no window, standard output and standard error on fresh pipes,
// no other handle of the host inherited and the host's environment as `request` filters it. The
// child is ended when the host ends, however it ends (Linux: when the calling thread ends, so call
// it from a thread that outlives the child: the bridge's). Nothing is left open on failure.
std::optional<SpawnedChild> SpawnHidden(const SpawnRequest& request, SpawnFailure* failure);

}  // namespace tamrel::host
