#include "bridge/win32/windows_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "bridge/path_text.h"
#include "bridge/win32/title_bar_theme.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

TEST(WindowsTextTest, ConvertsValidTextBothWays) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"", L""},
        {"plain", L"plain"},
        {"caf\xc3\xa9", L"caf\u00e9"},
        {"\xf0\x9f\x94\x91 key", L"\xd83d\xdd11 key"},  // outside the BMP: a surrogate pair
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& [utf8, wide] : cases) {
        EXPECT_EQ(Utf8ToWide(utf8), wide) << utf8;
        EXPECT_EQ(WideToUtf8(wide), utf8) << utf8;
    }
    EXPECT_EQ(WideToUtf8(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(WideToUtf8(L"caf\u00e9"), "caf\xc3\xa9");
}

TEST(WindowsTextTest, InvalidInputGivesEmptyText) {
    for (const std::string utf8 : {"\xff", "ok\xc0\xaf", "\xe2\x82", "\xed\xa0\x80", "a\x80"}) {
        EXPECT_EQ(Utf8ToWide(utf8), L"") << ::testing::PrintToString(utf8);
        EXPECT_EQ(PathFromText(utf8), std::filesystem::path());
    }
    for (const std::wstring wide : {L"\xd800", L"a\xdc00z", L"\xdd11\xd83d"}) {
        EXPECT_EQ(WideToUtf8(wide), "");
        EXPECT_EQ(PathText(std::filesystem::path(wide)), "");
    }
}

TEST(WindowsTextTest, ErrorTextsAreTrimmedOrFallBackToTheCode) {
    // Message texts differ between Windows and Wine; only their shape is fixed.
    // File not found, access denied, broken pipe.
    for (const std::uint32_t code : {2u, 5u, 109u}) {
        const std::string text = WindowsErrorText(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_EQ(std::string("\r\n \t").find(text.back()), std::string::npos) << text;
    }
    EXPECT_EQ(WindowsErrorText(0x2000FFFFu), "Windows error 536936447.");
}

// The test program started again with a command line of the test's own; the child reports what
// CommandLineArguments gave it.
std::vector<std::string> ArgumentsOfChild(const std::wstring& arguments) {
    testing::TempFolder folder;
    const std::filesystem::path report = folder.path() / L"arguments.json";
    wchar_t self[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::wstring line = L"\"" + std::wstring(self) + L"\" " + arguments;
    ::SetEnvironmentVariableW(L"TAMREL_ARGUMENTS_REPORT", report.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const BOOL created = ::CreateProcessW(self, line.data(), nullptr, nullptr, FALSE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    ::SetEnvironmentVariableW(L"TAMREL_ARGUMENTS_REPORT", nullptr);
    if (!created) {
        ADD_FAILURE() << "cannot start the test program again";
        return {};
    }
    ::WaitForSingleObject(started.hProcess, 60000);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    std::ifstream file(report, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    return text.empty() ? std::vector<std::string>{"<no report>"}
                        : nlohmann::json::parse(text).get<std::vector<std::string>>();
}

TEST(CommandLineArgumentsTest, ChildReport) {
    wchar_t report[MAX_PATH * 4] = {};
    if (::GetEnvironmentVariableW(L"TAMREL_ARGUMENTS_REPORT", report, MAX_PATH * 4) == 0) {
        GTEST_SKIP() << "only as the child of the tests below";
    }
    std::ofstream(std::filesystem::path(report), std::ios::binary)
        << nlohmann::json(CommandLineArguments()).dump();
}

TEST(CommandLineArgumentsTest, SkipsTheProgramAndKeepsOrderAndUnicode) {
    const std::wstring filter = L"--gtest_filter=CommandLineArgumentsTest.ChildReport";
    EXPECT_EQ(ArgumentsOfChild(filter),
              std::vector<std::string>{"--gtest_filter=CommandLineArgumentsTest.ChildReport"});
    EXPECT_EQ(ArgumentsOfChild(filter + L" \"two words\" caf\u00e9 \"\" \xd800 last"),
              (std::vector<std::string>{"--gtest_filter=CommandLineArgumentsTest.ChildReport",
                                        "two words", "caf\xc3\xa9", "", "", "last"}));
}

// The current user's "AppsUseLightTheme", put back as it was at the end.
class ThemeValue {
public:
    ThemeValue() {
        ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                          nullptr);
        DWORD size = sizeof saved_;
        hadValue_ =
            ::RegQueryValueExW(key_, kName, nullptr, &savedType_, saved_, &size) == ERROR_SUCCESS;
        savedSize_ = size;
    }
    ~ThemeValue() {
        if (hadValue_) {
            ::RegSetValueExW(key_, kName, 0, savedType_, saved_, savedSize_);
        } else {
            ::RegDeleteValueW(key_, kName);
        }
        ::RegCloseKey(key_);
    }
    void setDword(DWORD value) {
        ::RegSetValueExW(key_, kName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
    }
    void setText(const wchar_t* text) {
        ::RegSetValueExW(key_, kName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t)));
    }
    void remove() { ::RegDeleteValueW(key_, kName); }

private:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    static constexpr const wchar_t* kName = L"AppsUseLightTheme";
    HKEY key_ = nullptr;
    bool hadValue_ = false;
    DWORD savedType_ = 0;
    BYTE saved_[256] = {};
    DWORD savedSize_ = 0;
};

TEST(TitleBarThemeTest, FollowsTheAppThemeValueOnlyWhenItIsADword) {
    ThemeValue value;
    const std::pair<DWORD, bool> dwords[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& [stored, dark] : dwords) {
        value.setDword(stored);
        EXPECT_EQ(SystemPrefersDarkApps(), std::optional<bool>(dark)) << stored;
    }
    value.setText(L"0");
    EXPECT_EQ(SystemPrefersDarkApps(), std::nullopt);
    value.remove();
    EXPECT_EQ(SystemPrefersDarkApps(), std::nullopt);
}

}  // namespace
}  // namespace tamrel::host
