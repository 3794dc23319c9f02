#pragma once

// SIGTERM (session logout, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP close the window
// like its close button, so the bridge still puts the user's proxy back and stops Xray. POSIX
// only; Windows ends a GUI program through its window.

#include <functional>

namespace tamrel::host {

// Runs `onSignal` on the event loop's thread for each such signal. Call once, after the
// application object exists.
void CloseOnTerminationSignals(std::function<void()> onSignal);

}  // namespace tamrel::host
