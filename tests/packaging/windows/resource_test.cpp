// The program's resources, compiled into this test with the same resource script, read back the
// way Windows and the preferences store read them.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string_view Resource(LPCWSTR name, LPCWSTR type) {
    const HRSRC found = ::FindResourceW(nullptr, name, type);
    if (found == nullptr) {
        return {};
    }
    const HGLOBAL loaded = ::LoadResource(nullptr, found);
    return {static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(nullptr, found)};
}

TEST(ResourceTest, IconGroupHoldsTheTenImages) {
    const std::string_view group = Resource(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof count);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::multiset<std::pair<int, int>> images;  // size, bits per pixel
    for (WORD index = 0; index < count; ++index) {
        const char* entry = group.data() + 6 + 14 * index;
        WORD bits = 0;
        WORD id = 0;
        std::memcpy(&bits, entry + 6, sizeof bits);
        std::memcpy(&id, entry + 12, sizeof id);
        const int size =
            static_cast<unsigned char>(entry[0]) == 0 ? 256 : static_cast<unsigned char>(entry[0]);
        images.insert({size, bits});
        EXPECT_FALSE(Resource(MAKEINTRESOURCEW(id), RT_ICON).empty());
    }
    EXPECT_EQ(images, (std::multiset<std::pair<int, int>>{{256, 32},
                                                          {48, 4},
                                                          {48, 8},
                                                          {48, 32},
                                                          {32, 4},
                                                          {32, 8},
                                                          {32, 32},
                                                          {16, 4},
                                                          {16, 8},
                                                          {16, 32}}));
    // And the system takes the group as an icon.
    const HICON icon = static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    ::DestroyIcon(icon);
}

TEST(ResourceTest, ManifestNamesTheVersionAndAsksForNoElevationPerMonitorDpiAndWindows10) {
    const std::string manifest(Resource(MAKEINTRESOURCEW(1), RT_MANIFEST));
    for (const char* part :
         {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2</dpiAwareness>",
          "name=\"Orvaldmoor.Tamrel\" version=\"" TAMREL_VERSION_NUMBERS "\"",
          "Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

// The version as the version file writes it ("1.1.2+22"); the L"" makes the joined text wide.
constexpr const wchar_t* kVersionText = L"" TAMREL_VERSION_TEXT;

TEST(ResourceTest, VersionBlockNamesTheProductAndItsVersion) {
    wchar_t self[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    const DWORD size = ::GetFileVersionInfoSizeW(self, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(self, 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The version file's four numbers, e.g. 1.1.2.22: major and minor in the high word's halves.
    constexpr WORD kFields[] = {TAMREL_VERSION_FIELDS};
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(kFields[1], kFields[0]));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(kFields[3], kFields[2]));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(kFields[1], kFields[0]));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(kFields[3], kFields[2]));

    const std::pair<const wchar_t*, std::wstring> strings[] = {
        {L"CompanyName", L"Orvaldmoor"},      {L"ProductName", L"Tamrel"},
        {L"FileDescription", L"Tamrel"},      {L"InternalName", L"Tamrel"},
        {L"OriginalFilename", L"Tamrel.exe"}, {L"FileVersion", kVersionText},
        {L"ProductVersion", kVersionText},
    };
    for (const auto& [name, expected] : strings) {
        wchar_t* value = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
        ASSERT_TRUE(
            ::VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << static_cast<int>(path.size());
        EXPECT_EQ(std::wstring(value), expected);
    }
}

}  // namespace
