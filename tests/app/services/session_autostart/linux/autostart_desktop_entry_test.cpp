#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "services/session_autostart/session_autostart.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "support/whole_file.h"

namespace tamrel {
namespace {

class AutostartDesktopEntryTest : public ::testing::Test {
protected:
    AutostartDesktopEntryTest() { environment_.set("XDG_CONFIG_HOME", folder_.path().string()); }

    std::filesystem::path entry() const { return folder_.path() / "autostart" / "tamrel.desktop"; }
    std::filesystem::path restoreEntry() const {
        return folder_.path() / "autostart" / "tamrel-restore-proxy.desktop";
    }

    host::testing::TempFolder folder_;
    host::testing::ScopedEnvironment environment_;
};

TEST_F(AutostartDesktopEntryTest, StartsTheProgramMinimizedUntilTakenAway) {
    const auto autostart = createPlatformSessionAutostart(R"(/home/a b/100% "own"\tamrel)");
    EXPECT_FALSE(autostart->isRegistered());
    std::string error;
    ASSERT_TRUE(autostart->registerProgram(&error)) << error;
    ASSERT_TRUE(autostart->registerProgram(&error)) << error;  // replaces it
    EXPECT_TRUE(autostart->isRegistered());
    EXPECT_EQ(host::testing::ReadWholeFile(entry()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Tamrel\n"
              "Comment=Starts Tamrel in the tray when you log in\n"
              R"(TryExec=/home/a b/100% "own"\\tamrel)"
              "\n"
              R"(Exec="/home/a b/100%% \\"own\\"\\\\tamrel" --minimized)"
              "\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");

    // The proxy restore's entry beside it is another one, left alone both ways.
    std::filesystem::create_directories(restoreEntry().parent_path());
    { std::ofstream(restoreEntry()) << "[Desktop Entry]\n"; }
    ASSERT_TRUE(autostart->unregister(&error)) << error;
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_FALSE(autostart->isRegistered());
    EXPECT_TRUE(std::filesystem::exists(restoreEntry()));
    EXPECT_TRUE(autostart->unregister(&error)) << "none there: nothing to do";
}

TEST_F(AutostartDesktopEntryTest, RefusesAPathNoEntryCanHoldAndFollowsHomeWithoutXdgConfigHome) {
    std::string error;
    EXPECT_FALSE(createPlatformSessionAutostart("/tmp/two\nlines/tamrel")->registerProgram(&error));
    EXPECT_EQ(error, "The program's path cannot stand in an autostart entry.");
    EXPECT_FALSE(std::filesystem::exists(entry()));

    environment_.set("XDG_CONFIG_HOME", "relative/config");
    environment_.set("HOME", folder_.path().string());
    ASSERT_TRUE(createPlatformSessionAutostart("/usr/lib/tamrel/tamrel")->registerProgram(&error))
        << error;
    EXPECT_TRUE(
        std::filesystem::exists(folder_.path() / ".config" / "autostart" / "tamrel.desktop"));
}

}  // namespace
}  // namespace tamrel
