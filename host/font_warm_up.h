#pragma once

// Reads the system's font configuration on a worker thread while the UI thread loads Qt, connects
// to the display and builds the window. The first text laid out would otherwise read it on the
// UI thread (on Linux: fontconfig parsing its XML configuration and mapping its caches, about
// 10 ms before the first frame). Held for the window's life; the worker has long ended by then.
// Windows has no such configuration to read; there it does nothing.

#include <thread>

namespace tamrel::host {

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread worker_;
};

}  // namespace tamrel::host
