// Where a Linux session's Tamrel is found: the runtime folder when the session has a usable one,
// otherwise the host's own data folder; either way a folder only the user can enter.

#include "single_instance/instance_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

TEST(InstanceNamesTest, InTheRuntimeFolderWhenThereIsOneElseInTheHostDataFolder) {
    const testing::TempFolder root;
    const std::string runtime = (root.path() / "runtime").string();
    const std::string data = (root.path() / "data").string();
    std::filesystem::create_directory(runtime);
    struct Case {
        const char* name;
        std::optional<std::string> runtimeVariable;
        std::string folder;
    };
    const Case cases[] = {
        {"set", runtime, runtime + "/Tamrel"},
        {"with blanks around it", "  " + runtime + "\t", runtime + "/Tamrel"},
        {"unset", std::nullopt, data + "/Tamrel"},
        {"empty", "", data + "/Tamrel"},
        {"relative", "runtime", data + "/Tamrel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScopedEnvironment environment;
        environment.set("XDG_RUNTIME_DIR", c.runtimeVariable);
        environment.set("XDG_DATA_HOME", data);
        std::string error;
        const std::optional<InstanceNames> names = ThisSessionsInstanceNames(&error);
        ASSERT_TRUE(names) << error;
        EXPECT_EQ(QFile::encodeName(names->lock).toStdString(), c.folder + "/instance.lock");
        EXPECT_EQ(QFile::encodeName(names->server).toStdString(), c.folder + "/instance.socket");
        struct stat info {};
        ASSERT_EQ(::stat(c.folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }
}

TEST(InstanceNamesTest, WithoutAnyFolderOfTheUsersOwnItSaysWhy) {
    testing::ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", std::nullopt);
    environment.set("XDG_DATA_HOME", std::nullopt);
    environment.set("HOME", std::nullopt);
    std::string error;
    EXPECT_FALSE(ThisSessionsInstanceNames(&error));
    EXPECT_EQ(error, "neither XDG_RUNTIME_DIR nor HOME leads to a folder of your own");
}

}  // namespace
}  // namespace tamrel::host
