#include "bridge/exit_watch.h"

#include <windows.h>

#include <mutex>
#include <utility>

#include "bridge/win32/windows_text.h"

namespace tamrel::host {
namespace {

// Shared by the watch object and the thread-pool callback: a callback that destroys the watch
// (a Stop from inside it) still finds its state until it returns.
struct WatchState {
    OwnedHandle process;  // a duplicate, so the watch does not depend on the owner's handle
    std::mutex lock;
    bool cancelled = false;
    DWORD callbackThread = 0;  // while the callback runs
    std::weak_ptr<WatchState> self;
    std::function<void()> onExit;
};

void CALLBACK OnSignalled(void* context, BOOLEAN /*timedOut*/) {
    auto* state = static_cast<WatchState*>(context);
    std::shared_ptr<WatchState> hold;
    {
        const std::lock_guard<std::mutex> guard(state->lock);
        if (state->cancelled) {
            return;
        }
        hold = state->self.lock();
        state->callbackThread = ::GetCurrentThreadId();
    }
    state->onExit();
    const std::lock_guard<std::mutex> guard(state->lock);
    state->callbackThread = 0;
}

class ThreadPoolExitWatch final : public ExitWatch {
public:
    explicit ThreadPoolExitWatch(std::shared_ptr<WatchState> state) : state_(std::move(state)) {}
    ~ThreadPoolExitWatch() override { Cancel(); }

    bool Register(std::string* error) {
        if (!::RegisterWaitForSingleObject(&wait_, state_->process.Get(), &OnSignalled,
                                           state_.get(), INFINITE, WT_EXECUTEONLYONCE)) {
            wait_ = nullptr;
            if (error != nullptr) {
                *error = WindowsErrorText(::GetLastError());
            }
            return false;
        }
        return true;
    }

    void Cancel() override {
        bool fromCallback = false;
        {
            const std::lock_guard<std::mutex> guard(state_->lock);
            state_->cancelled = true;
            fromCallback = state_->callbackThread == ::GetCurrentThreadId();
        }
        if (wait_ != nullptr) {
            // INVALID_HANDLE_VALUE returns only after a running callback has finished; from
            // inside the callback that would wait for itself, so the registration is only
            // marked for release there, which happens once the callback returns.
            ::UnregisterWaitEx(wait_, fromCallback ? nullptr : INVALID_HANDLE_VALUE);
            wait_ = nullptr;
        }
    }

private:
    std::shared_ptr<WatchState> state_;
    HANDLE wait_ = nullptr;
};

}  // namespace

std::unique_ptr<ExitWatch> ExitWatch::Start(const ChildProcess& process,
                                            std::function<void()> onExit, std::string* error) {
    auto state = std::make_shared<WatchState>();
    state->self = state;
    HANDLE duplicate = nullptr;
    if (!process.Handle().IsValid() ||
        !::DuplicateHandle(::GetCurrentProcess(), process.Handle().Get(), ::GetCurrentProcess(),
                           &duplicate, SYNCHRONIZE, FALSE, 0)) {
        if (error != nullptr) {
            *error = WindowsErrorText(process.Handle().IsValid() ? ::GetLastError()
                                                                 : ERROR_INVALID_HANDLE);
        }
        return nullptr;
    }
    state->process = OwnedHandle(duplicate);
    state->onExit = std::move(onExit);
    auto watch = std::make_unique<ThreadPoolExitWatch>(std::move(state));
    if (!watch->Register(error)) {
        return nullptr;
    }
    return watch;
}

}  // namespace tamrel::host
