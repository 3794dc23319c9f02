#include "bridge/login_restore.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace tamrel::host {
namespace {

constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The command the next log-in runs once; nothing when none waits.
std::optional<std::wstring> RunOnceCommand() {
    wchar_t value[2048] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, kRunOnceKey, L"TamrelRestoreProxy", RRF_RT_REG_SZ,
                       nullptr, value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

TEST(RunOnceRestoreTest, TheNextLogInRunsTheProgramOnceWithTheRestoreOption) {
    const std::unique_ptr<LoginRestore> restore = CreatePlatformLoginRestore(
        L"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Tamrel\\Tamrel.exe");
    std::string error;
    ASSERT_TRUE(restore->Register(&error)) << error;
    ASSERT_TRUE(restore->Register(&error)) << error;  // replaces, never adds a second
    EXPECT_EQ(
        RunOnceCommand(),
        L"\"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Tamrel\\Tamrel.exe\" --restore-proxy");
    restore->Unregister();
    EXPECT_FALSE(RunOnceCommand());
    restore->Unregister();  // none there: no-op
}

TEST(RunOnceRestoreTest, TheRunningProgramIsThisOne) {
    const std::optional<std::filesystem::path> program = RunningProgram();
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->is_absolute());
    EXPECT_EQ(program->filename(), L"win32_bridge_tests.exe");
}

}  // namespace
}  // namespace tamrel::host
