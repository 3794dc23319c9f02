#pragma once

// An owned operating-system handle, closed exactly once: a file descriptor on POSIX, a HANDLE on
// Windows. The platform seams pass pipe ends and process handles around as these.

#include <utility>

namespace tamrel::host {

#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

class OwnedHandle {
public:
    OwnedHandle() = default;
    // Takes ownership of a valid handle.
    explicit OwnedHandle(NativeHandle native) : native_(native), owned_(true) {}
    OwnedHandle(OwnedHandle&& other) noexcept
        : native_(other.native_), owned_(std::exchange(other.owned_, false)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            native_ = other.native_;
            owned_ = std::exchange(other.owned_, false);
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Reset(); }

    bool IsValid() const { return owned_; }
    NativeHandle Get() const { return native_; }
    // Closes the handle (defined per platform); afterwards the object holds none.
    void Reset();

private:
    NativeHandle native_{};
    bool owned_ = false;
};

}  // namespace tamrel::host
