#pragma once

// Reads the system's font configuration on a worker thread while the UI thread loads Qt, connects
// to the display and builds the window. The first text laid out would otherwise read it on the
// UI thread (on Linux: fontconfig parsing its XML configuration and mapping its caches, about
// 10 ms before the first frame). A window that fails to start may end before the worker has.
// Windows has no such configuration to read; there it does nothing.

#include <thread>

namespace tamrel::host {

class FontWarmUp {
public:
    FontWarmUp();
    // Waits for the worker, if it still runs.
    ~FontWarmUp();

    // Waits for the worker. Called before the QApplication ends: Qt gives fontconfig's
    // configuration up then, which must not meet a load still in progress.
    void Finish();

    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread worker_;
};

}  // namespace tamrel::host
