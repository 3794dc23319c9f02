// A stand-in for the host in the tests of a child that dies with its host: starts the program it
// is given as a hidden child, prints the child's process id and waits to be killed.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bridge/child_process.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: spawning_host PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    tamrel::host::SpawnFailure failure;
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    const auto child = tamrel::host::SpawnHidden({argv[1], arguments, "/"}, &failure);
    if (!child) {
        std::fprintf(stderr, "%s\n", failure.reason.c_str());
        return 1;
    }
    std::printf("%u\n", child->process.Id());
    std::fflush(stdout);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}
