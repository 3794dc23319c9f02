#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "services/session_autostart/session_autostart.h"

namespace tamrel {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// What the current user's Run key holds under `name`; nothing when it holds no such value.
std::optional<std::wstring> RunValue(const wchar_t* name) {
    wchar_t value[2048] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

TEST(RunKeyValueTest, EveryLogInStartsTheProgramMinimizedUntilTakenAway) {
    const auto autostart = createPlatformSessionAutostart(
        L"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Tamrel\\Tamrel.exe");
    std::string error;
    ASSERT_TRUE(autostart->unregister(&error)) << error;
    EXPECT_FALSE(autostart->isRegistered());
    ASSERT_TRUE(autostart->registerProgram(&error)) << error;
    ASSERT_TRUE(autostart->registerProgram(&error)) << error;  // replaces, never adds a second
    EXPECT_TRUE(autostart->isRegistered());
    EXPECT_EQ(RunValue(L"Tamrel"),
              L"\"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Tamrel\\Tamrel.exe\" --minimized");
    ASSERT_TRUE(autostart->unregister(&error)) << error;
    EXPECT_FALSE(RunValue(L"Tamrel"));
    EXPECT_FALSE(autostart->isRegistered());
    EXPECT_TRUE(autostart->unregister(&error)) << "none there: nothing to do";
}

}  // namespace
}  // namespace tamrel
