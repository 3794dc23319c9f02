#include "bridge/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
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

// What the child needs between fork and exec, prepared by the parent.
struct ChildStart {
    const char* executable;
    char* const* argv;
    char* const* envp;
    const char* folder;
    int stdoutWrite;
    int stderrWrite;
    int reportWrite;
    pid_t parent;
};

// Sends `error` to the parent and ends the child.
[[noreturn]] void AbandonStart(int reportWrite, int error) {
    ssize_t written = 0;
    do {
        written = ::write(reportWrite, &error, sizeof error);
    } while (written < 0 && errno == EINTR);
    ::_exit(127);
}

// The child's side of SpawnHidden, from fork to exec. Only async-signal-safe calls.
[[noreturn]] void RunChild(const ChildStart& start) {
    // The core dies with the host, however the host ends; if the host is already gone, the
    // signal was missed, so the child ends here. The signal follows the thread that forked,
    // which is why the host starts the core from the bridge's thread, which lives as long as the
    // bridge.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        AbandonStart(start.reportWrite, errno);
    }
    if (::getppid() != start.parent) {
        ::_exit(127);
    }
    // An ignored SIGTERM or SIGPIPE, or a blocked signal, of the host does not carry over.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &standard, nullptr);
    }
    sigset_t noSignals;
    sigemptyset(&noSignals);
    ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    // dup2 clears close-on-exec on 1 and 2. Anything else a library of the host opened without
    // close-on-exec is dropped, all but the report pipe, which exec closes.
    if (::dup2(start.stdoutWrite, STDOUT_FILENO) < 0 ||
        ::dup2(start.stderrWrite, STDERR_FILENO) < 0) {
        AbandonStart(start.reportWrite, errno);
    }
    const auto first = static_cast<unsigned>(STDERR_FILENO + 1);
    const auto report = static_cast<unsigned>(start.reportWrite);
    if (report > first) {
        ::syscall(SYS_close_range, first, report - 1, 0u);
    }
    ::syscall(SYS_close_range, report + 1, ~0u, 0u);
    if (::chdir(start.folder) != 0) {
        AbandonStart(start.reportWrite, errno);
    }
    ::execve(start.executable, start.argv, start.envp);
    AbandonStart(start.reportWrite, errno);
}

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
    // The child reports a failed start here; exec closes it, so end of file means it ran.
    int reportPipe[2] = {-1, -1};
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
        return fail(preparing, errno);
    }
    OwnedHandle reportRead(reportPipe[0]);
    OwnedHandle reportWrite(reportPipe[1]);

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

    std::vector<std::string> argumentTexts;
    argumentTexts.push_back(executable.native());
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    // Copied: another thread may change the host's environment until exec.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!request.passesVariable || request.passesVariable(text.substr(0, text.find('=')))) {
            variables.emplace_back(text);
        }
    }
    std::vector<char*> envp;
    for (std::string& text : variables) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    // Everything the child needs is ready before fork: between fork and exec it may only make
    // system calls, as another thread of the host may have held a lock at the fork.
    const ChildStart start{executable.c_str(), argv.data(),       envp.data(),       folder.c_str(),
                           stdoutWrite.Get(),  stderrWrite.Get(), reportWrite.Get(), ::getpid()};
    const pid_t pid = ::fork();
    if (pid < 0) {
        return fail(preparing, errno);
    }
    if (pid == 0) {
        RunChild(start);
    }
    stdoutWrite.Reset();
    stderrWrite.Reset();
    reportWrite.Reset();

    int childError = 0;
    ssize_t got = 0;
    do {
        got = ::read(reportRead.Get(), &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        // The child ended before exec; reap it so it leaves no zombie.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return fail(SpawnFailure::Stage::launching, childError);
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
