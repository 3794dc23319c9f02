#include "process_environment.h"

#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "win32/debug_console.h"

namespace tamrel::host {
namespace {

// A GUI program's C streams have no handle unless its starter gave it one (a redirection);
// after attaching to a console they are pointed at it, and a redirection is kept.
void PointUnsetStreamsAtConsole() {
    bool reopened = false;
    if (_fileno(stdout) < 0 || _get_osfhandle(_fileno(stdout)) < 0) {
        reopened = std::freopen("CONOUT$", "w", stdout) != nullptr || reopened;
    }
    if (_fileno(stderr) < 0 || _get_osfhandle(_fileno(stderr)) < 0) {
        reopened = std::freopen("CONOUT$", "w", stderr) != nullptr || reopened;
    }
    if (reopened) {
        std::ios::sync_with_stdio(true);
        std::cout.clear();
        std::cerr.clear();
    }
}

}  // namespace

ProcessEnvironment::ProcessEnvironment() {
    // Started from a console, write there; under a debugger without one, open one; otherwise
    // there is no console and the output goes nowhere.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        PointUnsetStreamsAtConsole();
    } else if (IsDebuggerPresent()) {
        OpenDebugConsole();
    }
    // Qt's own OLE set-up on this thread joins the same single-threaded apartment.
    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

int ProcessEnvironment::End(int exitCode) const {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    return exitCode;
}

ProcessEnvironment::~ProcessEnvironment() {
    if (comInitialised_) {
        CoUninitialize();
    }
}

}  // namespace tamrel::host
