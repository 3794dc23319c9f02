#pragma once

// What the tests that start the stand-in core need from Windows: where the core is, the host's
// data folder, a look at a process from outside and what the system adds to a start. The Linux
// build has its own header of the same name and shape (../linux/).

#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/host_data_folder.h"
#include "bridge/path_text.h"
#include "support/scoped_environment.h"
#include "support/stand_in_core.h"

namespace tamrel::host::testing {

using ProcessId = DWORD;

// Built beside the tests.
inline const std::filesystem::path kCore = [] {
    wchar_t self[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    return std::filesystem::path(self).parent_path() / L"stand_in_xray.exe";
}();

// Starts the core once and waits for its end. A program's first start can take Wine longer
// than the 350 ms start-up wait, which would make a core that ends at once look like one that
// runs; later starts are quick.
inline void WarmUpCore() {
    std::wstring line = L"\"" + kCore.native() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(kCore.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                         nullptr, nullptr, &startup, &started)) {
        ::WaitForSingleObject(started.hProcess, 30000);
        ::CloseHandle(started.hThread);
        ::CloseHandle(started.hProcess);
    }
}

// True once the process has ended (or no process has that id).
inline bool IsGone(ProcessId pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return true;
    }
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// Ends a process from outside, as the task manager does.
inline void Kill(ProcessId pid, UINT code) {
    const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (process != nullptr) {
        ::TerminateProcess(process, code);
        ::WaitForSingleObject(process, 10000);
        ::CloseHandle(process);
    }
}

// Ends a process from outside and gives the status the host then reports: the code it was
// ended with.
inline int EndFromOutside(ProcessId pid) {
    Kill(pid, 7);
    return 7;
}

// An exit code of -1 as the parent sees it: all 32 bits.
inline constexpr std::string_view kMinusOneExitStatus = "4294967295";

// Not counted: Windows opens and keeps handles of its own (loader, registry) as it goes, so a
// count says nothing about the host's.
inline std::optional<std::size_t> OpenDescriptorCount() {
    return std::nullopt;
}

// Stop ends the core with TerminateProcess, which no process can refuse.
inline constexpr bool kCoreCanRefuseToStop = false;

// Far more than a pipe holds, then enough to fill the kept tail of standard error; smaller than
// on Linux, as every pipe read costs more under Wine.
inline constexpr int kLongFloodMegabytes = 8;
inline constexpr int kShortFloodMegabytes = 2;

// The known folder cannot be moved for one process, so the tests use the user's own; launches
// only rewrite the configuration file that every launch rewrites.
class HostDataHome {
public:
    static constexpr bool kMovable = false;

    explicit HostDataHome(const std::filesystem::path& /*home*/) {}
    std::filesystem::path hostFolder() const {
        return HostDataFolder().value_or(std::filesystem::path());
    }
};

// What Windows adds to a launch: the command line as the host quoted it.
inline void ExpectPlatformLaunchDetails(const Json& report, const std::filesystem::path& config) {
    EXPECT_EQ(report["commandLine"],
              "\"" + PathText(kCore) + "\" run -config \"" + PathText(config) + "\"");
}

// Variables a core needs on Windows, each with a value to give it when the tests run without it.
inline const std::pair<const char*, const char*> kVariablesACoreNeeds[] = {
    {"PATH", "C:\\windows\\system32"},
    {"SystemRoot", "C:\\windows"},
    {"TEMP", "C:\\windows\\temp"},
    {"USERPROFILE", "C:\\users\\tester"}};

// Variable names as Windows compares them: without regard to case.
inline std::string VariableKey(std::string name) {
    for (char& c : name) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return name;
}

// Text named like a program; the reason that follows is Windows' own wording.
inline RefusedProgram MakeRefusedProgram(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / L"not-a-program.exe";
    std::ofstream{path} << "text";
    return {path, "Unable to launch Xray. ", true};
}

// A second name for `target` at `at`, as someone might plant where the core writes: a symbolic
// link, or with `hard` a hard link. False when the system refuses, or makes a symbolic link that
// it then does not show as one (Wine 8 makes links that no one finds by their name).
inline bool PlantLink(const std::filesystem::path& target, const std::filesystem::path& at,
                      bool hard) {
    if (hard) {
        return ::CreateHardLinkW(at.c_str(), target.c_str(), nullptr) != 0;
    }
    if (!::CreateSymbolicLinkW(at.c_str(), target.c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(at.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace tamrel::host::testing
