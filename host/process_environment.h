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

    // Ends the process with `exitCode` once everything of the program has been torn down.
    // Windows: at once, without the runtime's exit handlers: under Wine they were seen to wait
    // forever, now and then, for a worker thread the system had already ended (the process
    // then outlived its window). Elsewhere: returns `exitCode` for main to return.
    int End(int exitCode) const;

private:
    // Only Windows has an apartment to leave.
    [[maybe_unused]] bool comInitialised_ = false;
};

}  // namespace tamrel::host
