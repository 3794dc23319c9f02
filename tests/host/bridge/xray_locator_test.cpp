#include "bridge/xray_locator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

namespace fs = std::filesystem;

std::string NotFound(const std::string& what) {
    return "Xray runtime not found: " + what +
           ". Rebuild the app bundle or set a manual Xray path in setup.";
}

// The current folder for one scope.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const fs::path& folder) : saved_(fs::current_path()) {
        fs::current_path(folder);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
    ~ScopedCurrentFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

class XrayLocatorTest : public ::testing::Test {
protected:
    XrayLocatorTest() {
        // Two search folders: the first holds things that must be passed over.
        fs::create_directories(skipped_);
        fs::create_directories(searched_);
        fs::create_directories(program_);
        environment_.set("PATH", skipped_.string() + ":" + searched_.string());
    }

    // An executable file (with `executable` false, a plain one).
    static fs::path place(const fs::path& path, bool executable = true) {
        fs::create_directories(path.parent_path());
        std::ofstream{path} << "#!/bin/sh\n";
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }

    std::optional<fs::path> locate(const fs::path& manual, std::string* error = nullptr) const {
        return LocateXray(manual, program_, error);
    }

    testing::TempFolder folder_;
    testing::ScopedEnvironment environment_;
    const fs::path skipped_ = folder_.path() / "skipped";
    const fs::path searched_ = folder_.path() / "searched";
    const fs::path program_ = folder_.path() / "program";
    const fs::path beside_ = program_ / "xray" / "linux-x64" / "xray";
};

TEST_F(XrayLocatorTest, ManualPathNamingAFileIsUsedUnchanged) {
    place(beside_);
    place(searched_ / "xray");
    const fs::path manual = place(folder_.path() / "custom" / "core", false);
    EXPECT_EQ(locate(manual), manual);

    const ScopedCurrentFolder current(folder_.path());
    EXPECT_EQ(locate("custom/core"), fs::path("custom/core"));
    EXPECT_EQ(locate("./custom/core"), fs::path("./custom/core"));
}

TEST_F(XrayLocatorTest, ManualPathThatDoesNotResolveFailsWithoutTheDefaultSearch) {
    place(beside_);
    place(searched_ / "xray");
    const ScopedCurrentFolder current(folder_.path());
    place(folder_.path() / "only-here");
    fs::create_directories(folder_.path() / "custom");
    for (const fs::path& manual :
         {folder_.path() / "custom", folder_.path() / "missing", fs::path("only-here")}) {
        std::string error;
        EXPECT_EQ(locate(manual, &error), std::nullopt) << manual;
        EXPECT_EQ(error, NotFound(manual.string()));
    }
}

TEST_F(XrayLocatorTest, BareManualNameIsLookedUpOnTheSearchPath) {
    fs::create_directories(skipped_ / "my-core");  // a folder of that name
    place(skipped_ / "other-core", false);         // not executable
    place(searched_ / "my-core");
    place(searched_ / "other-core");
    EXPECT_EQ(locate("my-core"), searched_ / "my-core");
    EXPECT_EQ(locate("other-core"), searched_ / "other-core");
}

TEST_F(XrayLocatorTest, WithoutManualPathPrefersTheCopyBesideTheProgramThenTheSearchPath) {
    place(beside_);
    place(searched_ / "xray");
    EXPECT_EQ(locate(""), beside_);

    fs::remove(beside_);
    EXPECT_EQ(locate(""), searched_ / "xray");
    EXPECT_EQ(LocateXray("", std::nullopt, nullptr), searched_ / "xray");

    fs::remove(searched_ / "xray");
    std::string error;
    EXPECT_EQ(locate("", &error), std::nullopt);
    EXPECT_EQ(error, NotFound("xray"));
}

TEST_F(XrayLocatorTest, NoEmptyOrRelativeSearchPathEntryFindsTheCoreInTheWorkingFolder) {
    // The working folder holds a core, and so do the folders around it that PATH names
    // relatively.
    const fs::path working = folder_.path() / "working";
    place(working / "xray");
    place(working / "tools" / "xray");
    place(folder_.path() / "xray");
    place(searched_ / "xray");
    const ScopedCurrentFolder current(working);
    const std::string skipped = skipped_.string();
    const std::string searched = searched_.string();
    const struct {
        std::string path;
        std::optional<fs::path> found;
    } cases[] = {
        {"", std::nullopt},
        {":" + skipped, std::nullopt},
        {skipped + ":", std::nullopt},
        {skipped + "::" + searched, searched_ / "xray"},
        {skipped + ":tools", std::nullopt},
        {skipped + ":./tools", std::nullopt},
        {skipped + ":.", std::nullopt},
        {skipped + ":..:" + searched, searched_ / "xray"},
        {"tools:.:" + searched, searched_ / "xray"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("PATH=" + c.path);
        environment_.set("PATH", c.path);
        EXPECT_EQ(locate(""), c.found);
        EXPECT_EQ(locate("xray"), c.found);
    }
}

TEST(ExecutableDirectoryTest, IsTheFolderOfTheRunningProgram) {
    const std::optional<fs::path> folder = ExecutableDirectory();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(fs::is_regular_file(*folder / "host_tests"));
}

}  // namespace
}  // namespace tamrel::host
