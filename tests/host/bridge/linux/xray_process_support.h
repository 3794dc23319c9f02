#pragma once

// What the tests that start the stand-in core need from Linux: where the core is, the host's
// data folder, a look at a process from outside and what the system adds to a start. The
// Windows build has its own header of the same name and shape (../win32/).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/scoped_environment.h"
#include "support/stand_in_core.h"

namespace tamrel::host::testing {

using ProcessId = pid_t;

// Built by this build; CMake names it.
inline const std::filesystem::path kCore = TAMREL_STAND_IN_XRAY;

// A first start is as quick as any later one here.
inline void WarmUpCore() {}

// True once the process has ended and been reaped (a zombie still counts as there).
inline bool IsGone(ProcessId pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Ends a process from outside, as the out-of-memory killer does, and gives the status the host
// then reports: the shell's 128 + signal number.
inline int EndFromOutside(ProcessId pid) {
    ::kill(pid, SIGKILL);
    return 128 + SIGKILL;
}

// An exit code of -1 as the parent sees it: the low eight bits.
inline constexpr std::string_view kMinusOneExitStatus = "255";

// Descriptors open in this process, to see that none is left behind.
inline std::optional<std::size_t> OpenDescriptorCount() {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Stop asks with SIGTERM before it forces, so a core can hold out until the bound.
inline constexpr bool kCoreCanRefuseToStop = true;

// Far more than a pipe holds, then enough to fill the kept tail of standard error.
inline constexpr int kLongFloodMegabytes = 32;
inline constexpr int kShortFloodMegabytes = 4;

// The host keeps its files in "Tamrel" below XDG_DATA_HOME, which this moves to `home` for the
// object's life, so that no test touches the user's own.
class HostDataHome {
public:
    static constexpr bool kMovable = true;

    explicit HostDataHome(const std::filesystem::path& home) : home_(home) {
        environment_.set("XDG_DATA_HOME", home.string());
    }
    std::filesystem::path hostFolder() const { return home_ / "Tamrel"; }

private:
    std::filesystem::path home_;
    ScopedEnvironment environment_;
};

inline mode_t Permissions(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// What Linux adds to a launch: the core inherits only the standard descriptors, and the
// configuration, which holds the account's keys, is the owner's alone.
inline void ExpectPlatformLaunchDetails(const Json& report, const std::filesystem::path& config) {
    EXPECT_EQ(report["fds"], Json({0, 1, 2}));
    EXPECT_EQ(Permissions(config), 0600u);
    EXPECT_EQ(Permissions(config.parent_path()), 0700u);
}

// Variables a core needs on Linux, each with a value to give it when the tests run without it.
inline const std::pair<const char*, const char*> kVariablesACoreNeeds[] = {
    {"PATH", "/usr/bin:/bin"}, {"HOME", "/home/tester"}, {"LANG", "C.UTF-8"}, {"TMPDIR", "/tmp"}};

// Variable names as Linux compares them: exactly.
inline std::string VariableKey(std::string name) {
    return name;
}

// A script without the execute permission.
inline RefusedProgram MakeRefusedProgram(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "not-executable";
    std::ofstream{path} << "#!/bin/sh\n";
    return {path, "Unable to launch Xray. Permission denied"};
}

// A second name for `target` at `at`, as someone might plant where the core writes: a symbolic
// link, or with `hard` a hard link. False when the system refuses.
inline bool PlantLink(const std::filesystem::path& target, const std::filesystem::path& at,
                      bool hard) {
    return (hard ? ::link(target.c_str(), at.c_str()) : ::symlink(target.c_str(), at.c_str())) == 0;
}

}  // namespace tamrel::host::testing
