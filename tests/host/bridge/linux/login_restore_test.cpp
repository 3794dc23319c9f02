/*
 * Checks the Linux login entry that CreatePlatformLoginRestore writes for a given program path.
 * The fixture points XDG_CONFIG_HOME at a temporary folder, so Register and Unregister work on a
 * file there, and the tests read that file or look whether it exists. One test covers escaping and
 * removal, the other a path that is refused.
 */
#include "bridge/login_restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "support/whole_file.h"

namespace tamrel::host {
namespace {

class AutostartEntryTest : public ::testing::Test {
protected:
    AutostartEntryTest() { environment_.set("XDG_CONFIG_HOME", folder_.path().string()); }

    std::filesystem::path entry() const {
        return folder_.path() / "autostart" / "tamrel-restore-proxy.desktop";
    }

    // Declared before environment_, so it is built before the constructor body uses its path and
    // is destroyed after environment_.
    testing::TempFolder folder_;
    testing::ScopedEnvironment environment_;
};

// The desktop reads the Exec key twice: as a string value (backslash escapes), then as a command
// line (quoted, with ", `, $ and \ escaped and % doubled).
TEST_F(AutostartEntryTest, RunsTheProgramWithTheRestoreOptionWhateverItsPath) {
    struct Case {
        const char* program;
        const char* exec;
    };
    // In the last case a quote in the path becomes \" for the command line and then \\" for the
    // string value; a single backslash becomes two, then four.
    const Case cases[] = {
        {"/usr/lib/tamrel/tamrel", R"(Exec="/usr/lib/tamrel/tamrel" --restore-proxy)"},
        {"/home/a b/100% mine/tamrel", R"(Exec="/home/a b/100%% mine/tamrel" --restore-proxy)"},
        {R"(/opt/"q"/$HOME/`t`/back\slash/tamrel)",
         R"(Exec="/opt/\\"q\\"/\\$HOME/\\`t\\`/back\\\\slash/tamrel" --restore-proxy)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::string error;
        ASSERT_TRUE(CreatePlatformLoginRestore(c.program)->Register(&error)) << error;
        const std::string text = testing::ReadWholeFile(entry());
        // The line feeds on both sides make this match a whole line, not part of one.
        EXPECT_NE(text.find("\n" + std::string(c.exec) + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << text;
        EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos);
    }
    CreatePlatformLoginRestore("/usr/lib/tamrel/tamrel")->Unregister();
    EXPECT_FALSE(std::filesystem::exists(entry()));
    CreatePlatformLoginRestore("/usr/lib/tamrel/tamrel")->Unregister();  // none there: no-op
}

TEST_F(AutostartEntryTest, APathWithALineEndIsRefused) {
    std::string error;
    EXPECT_FALSE(CreatePlatformLoginRestore("/tmp/two\nlines/tamrel")->Register(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(entry()));
}

}  // namespace
}  // namespace tamrel::host
