/*
 * Gives the process a console of its own, unless AllocConsole fails, and redirects the C output
 * streams to it before the C++ ones are reset.
 */
#include "win32/debug_console.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

namespace tamrel::host {

void OpenDebugConsole() {
    if (!AllocConsole()) {
        return;
    }
    if (std::freopen("CONOUT$", "w", stdout) == nullptr) {
        _dup2(_fileno(stdout), 1);
    }
    if (std::freopen("CONOUT$", "w", stderr) == nullptr) {
        _dup2(_fileno(stdout), 2);
    }
    // The C++ streams follow the reopened C streams.
    std::ios::sync_with_stdio(true);
    // Error bits from writes made before the console existed would block later output.
    std::cout.clear();
    std::cerr.clear();
}

}  // namespace tamrel::host
