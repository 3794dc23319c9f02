#pragma once

// Platform seam: reads a child's standard output and standard error while it runs, so a child
// that writes more than a pipe holds never stalls. The tail of each is kept for the exit message:
// Xray says why it failed on standard output. Linux: one thread polling both pipes.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "bridge/owned_handle.h"

namespace tamrel::host {

// The last `capacity` bytes appended.
class OutputTail {
public:
    explicit OutputTail(std::size_t capacity) : capacity_(capacity) {}
    void Append(std::string_view bytes);
    // The kept bytes, starting at a UTF-8 character boundary so that a cut through a character
    // does not spoil the whole text; the tail is empty afterwards.
    std::string Take();

private:
    std::size_t capacity_;
    std::string bytes_;
    bool cut_ = false;  // bytes before the kept ones were dropped
};

// The kept ends of a child's two streams (see OutputTail::Take).
struct ChildOutput {
    std::string standardOutput;
    std::string standardError;
};

class OutputDrain {
public:
    static constexpr std::size_t kKeptErrorBytes = 64 * 1024;

    // Starts reading both pipes; gives nullptr and the system's text in `error` on failure.
    static std::unique_ptr<OutputDrain> Start(OwnedHandle stdoutRead, OwnedHandle stderrRead,
                                              std::string* error);

    // Stops reading and closes both read ends.
    virtual ~OutputDrain() = default;

    // Once the child has ended: reads what is still in the pipes without waiting for more,
    // stops, and gives the last kKeptErrorBytes of each stream.
    virtual ChildOutput Finish() = 0;
};

// What both platforms' drains share: one reading thread, asked by a request and a wake-up to
// finish (read what is left) or stop, and the kept tails of both streams.
class ThreadedOutputDrain : public OutputDrain {
public:
    // Starts the reading thread; throws std::system_error when it cannot.
    void Begin();
    ChildOutput Finish() override;

protected:
    enum class Request { none, finish, stop };
    // What one child can have left in a pipe is bounded by the pipe size; the cap only guards a
    // finish against another process that holds the write end and never stops writing.
    static constexpr std::size_t kFinishReadLimit = 4 * 1024 * 1024;

    // Derived destructors call StopThread(Request::stop) first: the thread uses their members.
    void StopThread(Request request);
    // Runs on the reading thread until the pipes end or a request is seen after a Wake.
    virtual void Run() = 0;
    // Makes Run notice request() soon.
    virtual void Wake() = 0;
    Request request() const { return request_.load(); }

    // Touched only by the reading thread until it has been joined. Index 0: standard output,
    // 1: standard error.
    OutputTail tails_[2] = {OutputTail(kKeptErrorBytes), OutputTail(kKeptErrorBytes)};
    std::array<char, 64 * 1024> buffer_{};

private:
    std::atomic<Request> request_{Request::none};
    std::thread thread_;
};

}  // namespace tamrel::host
