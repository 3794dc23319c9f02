#include "bridge/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include "bridge/linux/system_error_text.h"

namespace tamrel::host {
namespace {

using Clock = std::chrono::steady_clock;

// Direct system calls: glibc 2.36 declares its wrappers without C linkage for C++.
int PidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u));
}

void PidfdSendSignal(const OwnedHandle& process, int signal) {
    ::syscall(SYS_pidfd_send_signal, process.Get(), signal, nullptr, 0u);
}

int Fd(const OwnedHandle& handle) {
    return handle.IsValid() ? handle.Get() : -1;
}

// Owns an initialised posix_spawn object and destroys it on every path.
template <typename Object, int (*destroy)(Object*)>
class SpawnObject {
public:
    explicit SpawnObject(int (*init)(Object*)) : ready_(init(&object_) == 0) {}
    ~SpawnObject() {
        if (ready_) {
            destroy(&object_);
        }
    }
    SpawnObject(const SpawnObject&) = delete;
    SpawnObject& operator=(const SpawnObject&) = delete;
    bool ready() const { return ready_; }
    Object* get() { return &object_; }

private:
    Object object_{};
    bool ready_;
};

using FileActions = SpawnObject<posix_spawn_file_actions_t, &posix_spawn_file_actions_destroy>;
using Attributes = SpawnObject<posix_spawnattr_t, &posix_spawnattr_destroy>;

}  // namespace

ChildProcess::ChildProcess(OwnedHandle handle, std::uint32_t id)
    : handle_(std::move(handle)), id_(id) {}

ChildProcess::~ChildProcess() {
    // Reap an ended child so it leaves no zombie; a running one is the owner's to end.
    if (handle_.IsValid() && !exitCode_ && !IsRunning()) {
        ExitCode();
    }
}

ChildProcess::WaitResult ChildProcess::WaitForExit(std::chrono::milliseconds timeout) const {
    // A pidfd becomes readable once the process has ended.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const auto wait = std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX);
        pollfd entry{Fd(handle_), POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(wait));
        if (ready > 0) {
            return (entry.revents & (POLLIN | POLLHUP)) != 0 ? WaitResult::ended
                                                             : WaitResult::failed;
        }
        if (ready == 0) {
            return WaitResult::running;
        }
        if (errno != EINTR) {
            return WaitResult::failed;
        }
    }
}

std::uint32_t ChildProcess::ExitCode() {
    if (exitCode_) {
        return *exitCode_;
    }
    if (!handle_.IsValid()) {
        return kUnknownExitCode;
    }
    siginfo_t info{};
    int result = 0;
    do {
        result = ::waitid(P_PIDFD, static_cast<id_t>(handle_.Get()), &info, WEXITED | WNOHANG);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // ECHILD: reaped elsewhere (SIGCHLD ignored by the host); the status is gone.
        exitCode_ = kUnknownExitCode;
    } else if (info.si_pid == 0) {
        return kUnknownExitCode;  // still running
    } else if (info.si_code == CLD_EXITED) {
        exitCode_ = static_cast<std::uint32_t>(info.si_status);
    } else {
        // Like a shell reports it: 128 + the signal number.
        exitCode_ = 128u + static_cast<std::uint32_t>(info.si_status);
    }
    return *exitCode_;
}

void ChildProcess::Terminate(std::chrono::milliseconds bound) {
    if (!handle_.IsValid()) {
        return;
    }
    const Clock::time_point deadline = Clock::now() + bound;
    if (WaitForExit(std::chrono::milliseconds(0)) == WaitResult::running) {
        // SIGTERM lets the core close its sockets; most of the bound is for that. SIGKILL, which
        // cannot be ignored, needs only the rest.
        PidfdSendSignal(handle_, SIGTERM);
        if (WaitForExit(bound * 3 / 4) == WaitResult::running) {
            PidfdSendSignal(handle_, SIGKILL);
            WaitForExit(std::chrono::ceil<std::chrono::milliseconds>(
                std::max(deadline - Clock::now(), Clock::duration::zero())));
        }
    }
    ExitCode();
}

std::optional<SpawnedChild> SpawnHidden(const SpawnRequest& request, SpawnFailure* failure) {
    const auto fail = [failure](SpawnFailure::Stage stage, int error) {
        if (failure != nullptr) {
            *failure = {stage, SystemErrorText(error)};
        }
        return std::optional<SpawnedChild>();
    };
    constexpr auto preparing = SpawnFailure::Stage::preparing;

    // Close-on-exec from the start, so no other child started meanwhile inherits them.
    int outputPipe[2] = {-1, -1};
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) {
        return fail(preparing, errno);
    }
    OwnedHandle stdoutRead(outputPipe[0]);
    OwnedHandle stdoutWrite(outputPipe[1]);
    int errorPipe[2] = {-1, -1};
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        return fail(preparing, errno);
    }
    OwnedHandle stderrRead(errorPipe[0]);
    OwnedHandle stderrWrite(errorPipe[1]);

    // The child changes folder before exec, so relative paths would be read from the new one.
    std::error_code pathError;
    const std::filesystem::path executable =
        std::filesystem::absolute(request.executable, pathError);
    const std::filesystem::path folder =
        pathError ? std::filesystem::path()
                  : std::filesystem::absolute(request.workingDirectory, pathError);
    if (pathError) {
        return fail(preparing, pathError.value());
    }

    FileActions actions(&posix_spawn_file_actions_init);
    Attributes attributes(&posix_spawnattr_init);
    if (!actions.ready() || !attributes.ready()) {
        return fail(preparing, ENOMEM);
    }
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    // dup2 clears close-on-exec on 1 and 2; closefrom drops anything else a library of the host
    // opened without it. Signal mask and dispositions are reset, so an ignored SIGTERM or SIGPIPE
    // of the host does not carry over to the core.
    int error = posix_spawn_file_actions_adddup2(actions.get(), stdoutWrite.Get(), STDOUT_FILENO);
    if (error == 0) {
        error = posix_spawn_file_actions_adddup2(actions.get(), stderrWrite.Get(), STDERR_FILENO);
    }
    if (error == 0) {
        error = posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
    }
    if (error == 0) {
        error = posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    }
    if (error == 0) {
        error = posix_spawnattr_setsigmask(attributes.get(), &noSignals);
    }
    if (error == 0) {
        error = posix_spawnattr_setsigdefault(attributes.get(), &allSignals);
    }
    if (error == 0) {
        error = posix_spawnattr_setflags(attributes.get(),
                                         POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    if (error != 0) {
        return fail(preparing, error);
    }

    std::vector<std::string> argumentTexts;
    argumentTexts.push_back(executable.native());
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    // glibc reports a failed chdir or exec of the child as the result.
    error = ::posix_spawn(&pid, executable.c_str(), actions.get(), attributes.get(), argv.data(),
                          environ);
    stdoutWrite.Reset();
    stderrWrite.Reset();
    if (error != 0) {
        return fail(SpawnFailure::Stage::launching, error);
    }

    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
        // Without a handle it could be neither watched nor stopped later.
        const int openError = errno;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return fail(SpawnFailure::Stage::launching, openError);
    }
    return SpawnedChild{ChildProcess(OwnedHandle(pidfd), static_cast<std::uint32_t>(pid)),
                        std::move(stdoutRead), std::move(stderrRead)};
}

}  // namespace tamrel::host
