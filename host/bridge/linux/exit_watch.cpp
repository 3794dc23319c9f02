/*
 * Start duplicates the process handle, creates a cancel event and hands both to a thread that
 * sleeps in poll until either is readable. The thread and the watch object share one WatchState.
 * Cancel sets a flag under the lock, signals the event to wake the thread, then joins it unless it
 * is running on that very thread. Destroying the watch cancels it the same way.
 */
#include "bridge/exit_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "bridge/linux/system_error_text.h"

namespace tamrel::host {
namespace {

// Shared by the watch object and its thread: a thread left running by a Cancel from inside the
// callback still finds it after the object is gone.
struct WatchState {
    OwnedHandle process;  // a duplicate pidfd, so the watch does not depend on the owner's
    OwnedHandle cancelEvent;
    std::mutex lock;
    bool cancelled = false;
    std::function<void()> onExit;
};

void Watch(WatchState& state) {
    pollfd entries[2] = {{state.process.Get(), POLLIN, 0}, {state.cancelEvent.Get(), POLLIN, 0}};
    while (::poll(entries, 2, -1) < 0) {
        if (errno != EINTR) {
            return;
        }
    }
    // Checked before the process entry, so cancellation wins when both are ready.
    if (entries[1].revents != 0) {
        return;
    }
    {
        // Catches a Cancel that set the flag after poll had returned. The lock is released before
        // onExit runs, so onExit can call Cancel without deadlock.
        const std::lock_guard<std::mutex> guard(state.lock);
        if (state.cancelled) {
            return;
        }
    }
    state.onExit();
}

class LinuxExitWatch final : public ExitWatch {
public:
    LinuxExitWatch(std::shared_ptr<WatchState> state, std::thread thread)
        : state_(std::move(state)), thread_(std::move(thread)) {}
    ~LinuxExitWatch() override { Cancel(); }

    void Cancel() override {
        {
            const std::lock_guard<std::mutex> guard(state_->lock);
            state_->cancelled = true;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written =
            ::write(state_->cancelEvent.Get(), &one, sizeof one);
        // After a join or detach this is false, so the destructor may repeat an explicit Cancel.
        if (thread_.joinable()) {
            // Joining from the callback would wait for itself; the thread ends right after it.
            if (thread_.get_id() == std::this_thread::get_id()) {
                thread_.detach();
            } else {
                thread_.join();
            }
        }
    }

private:
    std::shared_ptr<WatchState> state_;
    std::thread thread_;
};

void SetError(std::string* error, int number) {
    if (error != nullptr) {
        *error = SystemErrorText(number);
    }
}

}  // namespace

std::unique_ptr<ExitWatch> ExitWatch::Start(const ChildProcess& process,
                                            std::function<void()> onExit, std::string* error) {
    auto state = std::make_shared<WatchState>();
    const int processFd =
        process.Handle().IsValid() ? ::fcntl(process.Handle().Get(), F_DUPFD_CLOEXEC, 0) : -1;
    if (processFd < 0) {
        // With an invalid handle fcntl never ran, so errno would be stale.
        SetError(error, process.Handle().IsValid() ? errno : EBADF);
        return nullptr;
    }
    state->process = OwnedHandle(processFd);
    const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd < 0) {
        SetError(error, errno);
        return nullptr;
    }
    state->cancelEvent = OwnedHandle(cancelFd);
    // Set before the thread starts, as Watch reads it without the lock.
    state->onExit = std::move(onExit);
    try {
        // The lambda copies the pointer, so the thread has its own share before state is moved
        // below.
        std::thread thread([state] { Watch(*state); });
        return std::make_unique<LinuxExitWatch>(std::move(state), std::move(thread));
    } catch (const std::system_error& failure) {
        SetError(error, failure.code().value());
        return nullptr;
    }
}

}  // namespace tamrel::host
