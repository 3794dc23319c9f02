#pragma once

// What the process needs from its platform before the first window, held for the program's
// life. On Windows: standard output and error on the console of the program that started Tamrel
// (or, under a debugger with none, a console of its own), and a single-threaded COM apartment on
// the UI thread. Elsewhere nothing.

namespace tamrel::host {

class ProcessEnvironment {
public:
    ProcessEnvironment();
    ~ProcessEnvironment();
    ProcessEnvironment(const ProcessEnvironment&) = delete;
    ProcessEnvironment& operator=(const ProcessEnvironment&) = delete;

private:
    // Only Windows has an apartment to leave.
    [[maybe_unused]] bool comInitialised_ = false;
};

}  // namespace tamrel::host
