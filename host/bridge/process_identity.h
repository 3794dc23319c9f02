#pragma once

// Platform seam: what tells one running process apart from any later process that gets its id,
// so that a core left by an earlier run can be ended without ever touching another program.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tamrel::host {

struct ProcessIdentity {
    // When the process started, in the system's own unit (Linux: clock ticks since boot;
    // Windows: the creation time in 100 ns steps).
    std::uint64_t startTime = 0;
    // The program it runs, as the system reports it.
    std::filesystem::path program;

    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

// This process's id.
std::uint32_t CurrentProcessId();

// The identity of the running process `id`; nothing when no such process runs or it cannot be
// read.
std::optional<ProcessIdentity> IdentifyProcess(std::uint32_t id);

// Ends process `id` at once, but only while it still is `identity` (checked on a handle of the
// process itself, so a process that takes over the id meanwhile is left alone). True when it
// was ended.
bool EndProcessIfStill(std::uint32_t id, const ProcessIdentity& identity);

}  // namespace tamrel::host
