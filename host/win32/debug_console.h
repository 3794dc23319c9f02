#pragma once

// A console of the program's own for a run under a debugger that has none to attach to.

namespace tamrel::host {

// Allocates a console and sends standard output and error there; falls back to the output's
// descriptor for the error stream. Failures leave the streams as they were and are not reported.
void OpenDebugConsole();

}  // namespace tamrel::host
