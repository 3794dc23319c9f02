#pragma once

// What the Windows tests of the core's supervision share: the stand-in core, its report and a
// look at whether a process is still there.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "bridge/path_text.h"

namespace tamrel::host::testing {

using Json = nlohmann::json;

// Built beside the tests.
inline const std::filesystem::path kCore = [] {
    wchar_t self[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    return std::filesystem::path(self).parent_path() / L"stand_in_xray.exe";
}();
// Only a safety net for a test that would otherwise hang.
inline constexpr std::chrono::seconds kPatience{30};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A configuration the stand-in core accepts, with its test switches.
inline std::string CoreConfig(const Json& standIn = Json::object()) {
    const Json inbound = {{"listen", "127.0.0.1"}, {"port", 0}, {"protocol", "socks"}};
    return Json{{"inbounds", {inbound}}, {"standIn", standIn}}.dump();
}

// The stand-in's report, written once it is up (after any flood).
inline Json WaitForReport(const std::filesystem::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string text = ReadWholeFile(path);
    return text.empty() ? Json() : Json::parse(text);
}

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
inline bool IsGone(DWORD pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return true;
    }
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// Ends a process from outside, as the task manager does.
inline void Kill(DWORD pid, UINT code) {
    const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (process != nullptr) {
        ::TerminateProcess(process, code);
        ::WaitForSingleObject(process, 10000);
        ::CloseHandle(process);
    }
}

}  // namespace tamrel::host::testing
