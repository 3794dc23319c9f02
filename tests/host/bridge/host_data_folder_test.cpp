/*
 * Checks which folder HostDataFolder() picks from the environment, that it creates it, and that
 * only the owner has access. Each test points the variables into a temporary folder, calls the
 * function and then reads the result's mode bits from disk.
 */
#include "bridge/host_data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

namespace fs = std::filesystem;

// The mask drops the file type and the special bits: a folder with mode 040700 gives 0700.
mode_t Permissions(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(HostDataFolderTest, FollowsXdgDataHomeThenHomeAndIsOwnerOnly) {
    const testing::TempFolder folder;
    const std::string dataHome = (folder.path() / "data" / "home").string();
    const std::string home = (folder.path() / "user").string();
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        std::optional<fs::path> expected;
    };
    // Blanks around XDG_DATA_HOME are trimmed, a value of blanks alone counts as unset, and with
    // neither variable there is no folder.
    const Case cases[] = {
        {dataHome, home, fs::path(dataHome) / "Tamrel"},
        {" " + dataHome + "\t", home, fs::path(dataHome) / "Tamrel"},
        {std::nullopt, home, fs::path(home) / ".local" / "share" / "Tamrel"},
        {"  ", home, fs::path(home) / ".local" / "share" / "Tamrel"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.xdgDataHome.value_or("(unset)") + " " + test.home.value_or("(unset)"));
        // Clearing both trees first means that any folder found below, and its mode, came from
        // this case.
        fs::remove_all(folder.path() / "data");
        fs::remove_all(folder.path() / "user");
        testing::ScopedEnvironment environment;
        environment.set("XDG_DATA_HOME", test.xdgDataHome);
        environment.set("HOME", test.home);
        const std::optional<fs::path> result = HostDataFolder();
        EXPECT_EQ(result, test.expected);
        if (result) {
            EXPECT_TRUE(fs::is_directory(*result));
            EXPECT_EQ(Permissions(*result), 0700u);
            EXPECT_EQ(Permissions(result->parent_path()), 0700u);  // created here as well
        }
    }
}

TEST(HostDataFolderTest, TightensAnExistingFolderAndRefusesAFileInTheWay) {
    const testing::TempFolder folder;
    testing::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", folder.path().string());
    const fs::path tamrel = folder.path() / "Tamrel";

    fs::create_directory(tamrel);
    ::chmod(tamrel.c_str(), 0755);
    EXPECT_EQ(HostDataFolder(), tamrel);
    EXPECT_EQ(Permissions(tamrel), 0700u);

    fs::remove(tamrel);
    // Braces are needed: with parentheses this would declare a variable named tamrel instead of
    // creating an empty file.
    std::ofstream{tamrel};
    EXPECT_EQ(HostDataFolder(), std::nullopt);
}

}  // namespace
}  // namespace tamrel::host
