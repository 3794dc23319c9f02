#include <windows.h>
// After windows.h, which they need.
#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <fstream>

#include "bridge/host_data_folder.h"
#include "bridge/path_text.h"
#include "bridge/xray_locator.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

const std::string kAdvice = ". Rebuild the app bundle or set a manual Xray path in setup.";

// PATH with one more folder in front, put back at the end.
class ScopedSearchFolder {
public:
    explicit ScopedSearchFolder(const std::filesystem::path& folder) {
        std::wstring old(32767, L'\0');
        old.resize(::GetEnvironmentVariableW(L"PATH", old.data(), 32767));
        saved_ = old;
        ::SetEnvironmentVariableW(L"PATH", (folder.native() + L";" + old).c_str());
    }
    ~ScopedSearchFolder() { ::SetEnvironmentVariableW(L"PATH", saved_.c_str()); }
    ScopedSearchFolder(const ScopedSearchFolder&) = delete;
    ScopedSearchFolder& operator=(const ScopedSearchFolder&) = delete;

private:
    std::wstring saved_;
};

// The current folder for one scope.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::filesystem::path& folder)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(saved_); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path saved_;
};

std::filesystem::path Touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "";
    return path;
}

TEST(HostDataFolderTest, IsTamrelInLocalAppDataAndExists) {
    wchar_t* base = nullptr;
    ASSERT_EQ(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base), S_OK);
    const std::filesystem::path expected = std::filesystem::path(base) / L"Tamrel";
    ::CoTaskMemFree(base);
    std::filesystem::remove_all(expected);  // the test prefix's; nothing else lives there

    EXPECT_EQ(HostDataFolder(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(HostDataFolder(), expected);  // an existing folder is fine
}

TEST(XrayLocatorTest, ExecutableDirectoryIsTheRunningProgramsFolder) {
    wchar_t self[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    EXPECT_EQ(ExecutableDirectory(), std::filesystem::path(self).parent_path());
}

TEST(XrayLocatorTest, BareNamesAreSearchedForAndPathsTakenAsTheyAre) {
    testing::TempFolder folder;
    // Longer than MAX_PATH, so the search has to ask again with the size it needs.
    std::filesystem::path deep = folder.path();
    while (deep.native().size() < 300) {
        deep /= L"a-rather-long-folder-name";
    }
    const std::wstring name = L"tamrel-probe-" + std::to_wstring(::GetCurrentProcessId());
    const std::filesystem::path onPath = Touch(folder.path() / (name + L".exe"));
    const std::filesystem::path deepFile = Touch(deep / (name + L"-deep.exe"));
    ScopedSearchFolder search(folder.path());
    ScopedSearchFolder deepSearch(deep);

    EXPECT_EQ(ResolveCandidate(name + L".exe"), onPath);
    EXPECT_EQ(ResolveCandidate(name + L"-deep.exe"), deepFile);
    EXPECT_EQ(ResolveCandidate(name + L"-missing.exe"), std::nullopt);
    // With a separator of either kind it is a path: found only where it says.
    std::wstring slashed = onPath.native();
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    EXPECT_EQ(ResolveCandidate(slashed), std::filesystem::path(slashed));
    EXPECT_EQ(ResolveCandidate(L".\\" + name + L".exe"), std::nullopt);
    EXPECT_EQ(ResolveCandidate(folder.path()), std::nullopt);  // a folder
}

TEST(XrayLocatorTest, TheCurrentFolderSuppliesNothingUnlessItIsTheProgramsFolder) {
    testing::TempFolder folder;
    const std::wstring name = L"tamrel-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    const std::filesystem::path working = folder.path() / L"working";
    Touch(working / name);
    Touch(working / L"tools" / name);
    const ScopedCurrentFolder current(working);
    {
        // Neither as the current folder nor through empty or relative PATH entries.
        ScopedSearchFolder empty(L"");
        ScopedSearchFolder dot(L".");
        ScopedSearchFolder relative(L"tools");
        ScopedSearchFolder driveRelative(working.root_name().native() + L"tools");
        EXPECT_EQ(ResolveCandidate(name), std::nullopt);
        EXPECT_EQ(LocateXray(name, std::nullopt, nullptr), std::nullopt);

        // The search goes on past them, and a folder PATH names in full counts even when it is
        // the current one.
        const std::filesystem::path onPath = Touch(folder.path() / L"search" / name);
        ScopedSearchFolder search(onPath.parent_path());
        EXPECT_EQ(ResolveCandidate(name), onPath);
        std::filesystem::remove(onPath);
        ScopedSearchFolder named(working);
        EXPECT_EQ(ResolveCandidate(name), working / name);
    }

    // The program's own folder, current or not, comes first.
    const std::optional<std::filesystem::path> program = ExecutableDirectory();
    ASSERT_TRUE(program);
    const std::filesystem::path beside = Touch(*program / name);
    EXPECT_EQ(ResolveCandidate(name), beside);
    {
        const ScopedCurrentFolder inProgram(*program);
        EXPECT_EQ(ResolveCandidate(name), beside);
    }
    std::filesystem::remove(beside);
}

TEST(XrayLocatorTest, ManualPathIsUsedAloneAndDefaultsFollowTheOrder) {
    testing::TempFolder folder;
    const std::filesystem::path program = folder.path() / L"program";
    const std::filesystem::path bundled = Touch(program / L"xray" / L"windows-x64" / L"xray.exe");
    const std::filesystem::path manual = Touch(folder.path() / L"manual" / L"xray.exe");
    const std::filesystem::path missing = folder.path() / L"missing.exe";
    std::string error;

    EXPECT_EQ(LocateXray(manual, program, &error), manual);
    EXPECT_EQ(LocateXray(missing, program, &error), std::nullopt);
    EXPECT_EQ(error, "Xray runtime not found: " + PathText(missing) + kAdvice);
    EXPECT_EQ(LocateXray(folder.path(), program, &error), std::nullopt);  // a folder
    EXPECT_EQ(error, "Xray runtime not found: " + PathText(folder.path()) + kAdvice);

    EXPECT_EQ(LocateXray({}, program, &error), bundled);
    const std::filesystem::path onPath = Touch(folder.path() / L"search" / L"xray.exe");
    ScopedSearchFolder search(onPath.parent_path());
    EXPECT_EQ(LocateXray({}, folder.path() / L"elsewhere", &error), onPath);
    EXPECT_EQ(LocateXray(L"xray.exe", std::nullopt, &error), onPath);
}

TEST(XrayLocatorTest, NothingAnywhereNamesTheExecutable) {
    testing::TempFolder folder;
    std::string error;
    EXPECT_EQ(LocateXray({}, folder.path(), &error), std::nullopt);
    EXPECT_EQ(error, "Xray runtime not found: xray.exe" + kAdvice);
}

}  // namespace
}  // namespace tamrel::host
