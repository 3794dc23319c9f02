#pragma once

// The ways a session ends a running program close the window like its close button, so the
// bridge still puts the user's proxy back and stops Xray before the process is gone:
//   Linux: SIGTERM (log-out, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP;
//   Windows: the console's Ctrl+C, Ctrl+Break, close, log-off and shut-down events (a log-off or
//   shut-down with the window open reaches the window itself, see HostWindow).

#include <functional>

namespace tamrel::host {

// Runs `onSignal` on the event loop's thread for each such event; on Windows the event's handler
// waits until it has run, since the system ends the process when the handler returns. Call
// once, after the application object exists.
void CloseOnTerminationSignals(std::function<void()> onSignal);

}  // namespace tamrel::host
