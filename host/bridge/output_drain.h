#pragma once

// Platform seam: reads a child's standard output and standard error while it runs, so a child
// that writes more than a pipe holds never stalls. Standard output is dropped; the tail of
// standard error is kept for the exit message. Linux: one thread polling both pipes.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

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

class OutputDrain {
public:
    static constexpr std::size_t kKeptErrorBytes = 64 * 1024;

    // Starts reading both pipes; gives nullptr and the system's text in `error` on failure.
    static std::unique_ptr<OutputDrain> Start(OwnedHandle stdoutRead, OwnedHandle stderrRead,
                                              std::string* error);

    // Stops reading and closes both read ends.
    virtual ~OutputDrain() = default;

    // Once the child has ended: reads what is still in the pipes without waiting for more,
    // stops, and gives the last kKeptErrorBytes of standard error (see OutputTail::Take).
    virtual std::string Finish() = 0;
};

}  // namespace tamrel::host
