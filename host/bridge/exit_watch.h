#pragma once

// Platform seam: a one-shot watch for the end of a child process, with cancel-and-wait.
// Linux: a thread polling a pidfd and a cancel eventfd. Windows: a thread-pool wait.

#include <functional>
#include <memory>
#include <string>

#include "bridge/child_process.h"

namespace tamrel::host {

class ExitWatch {
public:
    // Runs `onExit` once, on the watch's own thread, when `process` ends, unless cancelled first.
    // The watch does not keep `process` alive. Gives nullptr and the system's text in `error`
    // when the watch cannot be set up.
    static std::unique_ptr<ExitWatch> Start(const ChildProcess& process,
                                            std::function<void()> onExit, std::string* error);

    virtual ~ExitWatch() = default;  // cancels

    // After Cancel returns, `onExit` has either finished or will never start. Called from inside
    // `onExit` it returns at once instead of waiting for itself.
    virtual void Cancel() = 0;
};

}  // namespace tamrel::host
