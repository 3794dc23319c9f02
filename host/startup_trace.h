// Timing lines for the start-up benchmark (tools/bench-startup.sh), off unless asked for:
//   TAMREL_TRACE_STARTUP=1  one line when the window's first frame has been painted;
//   TAMREL_TRACE_STALLS=1   one line whenever the UI thread was busy longer than a frame (16 ms)
//                           and could not answer.
// Each line goes to standard error with the moment on the monotonic clock, in milliseconds, so
// the benchmark can set it against the moment it started the process.

#pragma once

class QWidget;

namespace tamrel::host {

// Starts what the environment asks for; `window` is the top-level window, not yet shown.
void InstallStartupTrace(QWidget& window);

}  // namespace tamrel::host
