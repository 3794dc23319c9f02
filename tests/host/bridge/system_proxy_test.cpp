/*
 * Checks how SystemProxy switches the proxy setting to a local SOCKS endpoint and back, against a
 * fake platform and a real state file in a temporary folder. Applying first saves the setting in
 * force to the file, then writes the new one; restoring writes the saved one back and removes the
 * file. The tests make single steps fail, by refusing platform reads or writes, damaging the file
 * or taking permissions away, and then look at the platform, the file and the reports to see that
 * the user's own setting is not lost.
 */
#include "bridge/system_proxy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/fake_proxy_backend.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

using testing::FakeBackend;
using testing::FakePlatform;

namespace fs = std::filesystem;

const SocksEndpoint kEndpoint{"127.0.0.1", 10808};
const ProxySettings kUserSetting = {{"flags", "5"}, {"proxy_server", "http=user:8080"}};
// What the fake platform must hold after a switch to kEndpoint; the tests compare the whole list,
// so the order of the fields counts too.
const ProxySettings kTunnelSetting = {{"flags", "3"}, {"proxy_server", "socks=127.0.0.1:10808"}};

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as empty
// text.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SystemProxyTest : public ::testing::Test {
protected:
    // The backend works on the fixture's platform_ and the reporter appends to its reports_, so a
    // second proxy made in a test shares both with proxy_.
    SystemProxy makeProxy(const fs::path& stateFolder) {
        return SystemProxy(std::make_unique<FakeBackend>(platform_), stateFolder,
                           [this](const std::string& sentence) { reports_.push_back(sentence); });
    }
    fs::path stateFile() const { return folder_.path() / "system-proxy-state.txt"; }

    // The copies of damaged state files in the folder.
    std::vector<fs::path> setAside() const {
        std::vector<fs::path> copies;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path())) {
            // A match at position 0 means the name starts with this prefix, so the state file
            // itself is not counted.
            if (entry.path().filename().string().rfind("system-proxy-state.txt.damaged-", 0) == 0) {
                copies.push_back(entry.path());
            }
        }
        return copies;
    }

    FakePlatform platform_;
    testing::TempFolder folder_;
    std::vector<std::string> reports_;
    // Must stay the last member: its initializer uses platform_ and folder_, and its reporter
    // writes to reports_.
    SystemProxy proxy_ = makeProxy(folder_.path());
};

// Gives the permission bits alone, without the file type, so that they compare directly with octal
// values such as 0600.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST_F(SystemProxyTest, ApplySavesTheSettingInForceAndRestorePutsItBack) {
    EXPECT_EQ(proxy_.StateFilePath(), stateFile());

    std::string error;
    ASSERT_TRUE(proxy_.ApplySocksProxy(kEndpoint, &error)) << error;
    EXPECT_EQ(platform_.current, kTunnelSetting);
    EXPECT_EQ(readFile(stateFile()), "flags=5\nproxy_server=http=user:8080\n");
    EXPECT_EQ(proxy_.ReadPersisted(), kUserSetting);

    ASSERT_TRUE(proxy_.RestorePersisted(&error)) << error;
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(fs::exists(stateFile()));

    // Nothing saved: nothing to do, and no error.
    error.clear();
    EXPECT_FALSE(proxy_.RestorePersisted(&error));
    EXPECT_EQ(error, "");
    // One write for the switch and one for the restore; the second restore added none.
    EXPECT_EQ(platform_.writes, 2);
}

TEST_F(SystemProxyTest, ApplyKeepsAStateFileLeftByAFailedRestore) {
    const std::string saved = "flags=5\nproxy_server=http=user:8080\n";
    writeFile(stateFile(), saved);
    // An earlier tunnel setting, on port 1080, is still in force. Saving it over the file would
    // lose the user's own setting for good, so a switch must leave an existing state file as it
    // is.
    platform_.current = {{"flags", "3"}, {"proxy_server", "socks=127.0.0.1:1080"}};

    ASSERT_TRUE(proxy_.ApplySocksProxy(kEndpoint));
    EXPECT_EQ(platform_.current, kTunnelSetting);
    EXPECT_EQ(readFile(stateFile()), saved);

    ASSERT_TRUE(proxy_.RestorePersisted());
    EXPECT_EQ(platform_.current, kUserSetting);
}

TEST_F(SystemProxyTest, FailedSwitchPutsTheSavedSettingBack) {
    // Refuses only the tunnel setting, so the switch fails but the write that puts the user's
    // setting back goes through.
    platform_.refuseWrite = [](const ProxySettings& settings) {
        return settings == kTunnelSetting;
    };
    std::string error;
    EXPECT_FALSE(proxy_.ApplySocksProxy(kEndpoint, &error));
    EXPECT_EQ(error, "write refused");
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(fs::exists(stateFile()));
}

TEST_F(SystemProxyTest, FailedRestoreKeepsTheStateFileForTheNextAttempt) {
    ASSERT_TRUE(proxy_.ApplySocksProxy(kEndpoint));
    const std::string saved = readFile(stateFile());

    platform_.refuseWrite = [](const ProxySettings&) {
        return true;
    };
    std::string error;
    EXPECT_FALSE(proxy_.RestorePersisted(&error));
    EXPECT_EQ(error, "write refused");
    // The file is the only record of the user's setting while the tunnel setting is in force, so
    // it may go only after a write that succeeded.
    EXPECT_EQ(readFile(stateFile()), saved);

    // A switch that fails, with a restore that fails too, leaves the user's setting saved.
    EXPECT_FALSE(proxy_.ApplySocksProxy(kEndpoint, &error));
    EXPECT_EQ(error, "write refused");
    EXPECT_EQ(readFile(stateFile()), saved);

    platform_.refuseWrite = [](const ProxySettings&) {
        return false;
    };
    ASSERT_TRUE(proxy_.RestorePersisted());
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(fs::exists(stateFile()));
}

// Each case breaks either the reading of the setting or the saving of it. As saving comes before
// switching, the platform must see no write at all: a switch without a saved setting could not be
// undone.
TEST_F(SystemProxyTest, ApplyChangesNothingWhenTheSettingCannotBeSaved) {
    const std::string persistFailure = "Unable to persist Fake proxy settings.";
    const struct {
        const char* name;
        std::function<fs::path()> prepare;  // gives the state folder
        std::string error;
    } cases[] = {
        {"setting unreadable",
         [&] {
             platform_.readRefused = true;
             return folder_.path();
         },
         "read refused"},
        {"no data folder", [] { return fs::path(); }, persistFailure},
        {"data folder is a file",
         [&] {
             writeFile(folder_.path() / "file", "");
             // A folder cannot be created below a regular file, so the state folder cannot come
             // into being.
             return folder_.path() / "file" / "Tamrel";
         },
         persistFailure},
        {"state file is a folder",
         [&] {
             fs::create_directory(stateFile());
             return folder_.path();
         },
         persistFailure},
        {"value with a line feed",
         [&] {
             // A line feed would split the value over two lines of the state file, and it would
             // not read back the same.
             platform_.current.back().value = "two\nlines";
             return folder_.path();
         },
         persistFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform_ = FakePlatform();
        // One case leaves a folder under this name, which would make the next case fail for the
        // wrong reason.
        fs::remove_all(stateFile());
        SystemProxy proxy = makeProxy(c.prepare());
        // Taken after prepare() has run, as one case changes the setting in force itself.
        const ProxySettings before = platform_.current;

        std::string error;
        EXPECT_FALSE(proxy.ApplySocksProxy(kEndpoint, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(platform_.writes, 0);
        EXPECT_EQ(platform_.current, before);
        // Asks for a regular file rather than for existence, because one case has a folder there
        // on purpose.
        EXPECT_FALSE(fs::is_regular_file(stateFile()));
    }
}

TEST_F(SystemProxyTest, FolderNamedLikeTheStateFileIsNoSavedSetting) {
    fs::create_directory(stateFile());
    std::string error;
    EXPECT_EQ(proxy_.ReadPersisted(&error), std::nullopt);
    EXPECT_FALSE(proxy_.RestorePersisted(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(platform_.writes, 0);
    EXPECT_TRUE(fs::is_directory(stateFile()));
}

TEST_F(SystemProxyTest, MissingLinesRestoreTheDefaults) {
    writeFile(stateFile(), "proxy_server=http=user:8080\nunknown=1\n");
    ASSERT_TRUE(proxy_.RestorePersisted());
    // The missing flags line gives the default "1", the known line keeps its saved value and the
    // unknown key is dropped.
    EXPECT_EQ(platform_.current,
              (ProxySettings{{"flags", "1"}, {"proxy_server", "http=user:8080"}}));
}

// A state file without a line of the format holds no setting: "restoring" its defaults would
// wipe the user's own. It is kept aside, the setting in force stays, and that is said once.
TEST_F(SystemProxyTest, DamagedStateFileIsSetAsideAndTheSettingInForceLeftAlone) {
    // Neither line has a "=", so even the known key "flags" does not count as a saved field.
    const std::string garbage = std::string("\x01\x02 not a setting \xff\n") + "flags\n";
    // Either call may be the first to meet the damaged file, and both must set it aside in the
    // same way.
    const std::function<bool(SystemProxy&, std::string*)> firstUses[] = {
        [](SystemProxy& proxy, std::string* error) { return proxy.RestorePersisted(error); },
        [](SystemProxy& proxy, std::string* error) {
            return proxy.ReadPersisted(error).has_value();
        },
    };
    for (const auto& firstUse : firstUses) {
        // The assignment resets the platform in place, so proxy_ goes on working with the same
        // object.
        platform_ = FakePlatform();
        reports_.clear();
        for (const fs::path& copy : setAside()) {
            fs::remove(copy);
        }
        writeFile(stateFile(), garbage);
        // Mode 0744, readable by everyone, so that the 0600 expected of the copy shows that its
        // permissions were tightened and not just carried over.
        fs::permissions(stateFile(),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        const ProxySettings inForce = platform_.current;

        std::string error;
        EXPECT_FALSE(firstUse(proxy_, &error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(platform_.writes, 0);
        EXPECT_EQ(platform_.current, inForce);
        EXPECT_FALSE(fs::exists(stateFile()));
        EXPECT_FALSE(proxy_.HoldsSavedSetting());

        const std::vector<fs::path> copies = setAside();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies.front()), garbage);
        EXPECT_EQ(modeOf(copies.front()), 0600u);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_.front(), "The saved Fake proxy setting in \"" + stateFile().string() +
                                        "\" could not be read, so your proxy setting was left as "
                                        "it is; the file was kept as \"" +
                                        copies.front().string() + "\".");

        // Said once: later calls find nothing saved.
        EXPECT_FALSE(proxy_.RestorePersisted(&error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(reports_.size(), 1u);
    }
}

// Once the damaged file is out of the way, the switch goes on as if nothing had been saved: it
// writes a new state file from the setting in force, and a later restore uses that one.
TEST_F(SystemProxyTest, ApplyAfterADamagedStateFileSavesTheSettingInForce) {
    writeFile(stateFile(), "garbage");
    std::string error;
    ASSERT_TRUE(proxy_.ApplySocksProxy(kEndpoint, &error)) << error;
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(setAside().size(), 1u);
    EXPECT_EQ(readFile(stateFile()), "flags=5\nproxy_server=http=user:8080\n");
    EXPECT_EQ(platform_.current, kTunnelSetting);
    ASSERT_TRUE(proxy_.RestorePersisted(&error)) << error;
    EXPECT_EQ(platform_.current, kUserSetting);
}

TEST_F(SystemProxyTest, DamagedStateFileThatCannotBeSetAsideStaysAndBlocksTheSwitch) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    writeFile(stateFile(), "garbage");
    // Without write permission on the folder its entries cannot be renamed or created, while the
    // file itself can still be read and found damaged.
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string failure = "Unable to read persisted Fake proxy settings.";

    std::string error;
    EXPECT_FALSE(proxy_.RestorePersisted(&error));
    EXPECT_EQ(error, failure);
    EXPECT_FALSE(proxy_.ApplySocksProxy(kEndpoint, &error));
    EXPECT_EQ(error, failure);
    // Given back before the remaining checks and the folder's removal. The checks above are
    // EXPECT, not ASSERT, so that a failure still reaches this line.
    fs::permissions(folder_.path(), fs::perms::owner_all);
    EXPECT_EQ(platform_.writes, 0);
    EXPECT_EQ(readFile(stateFile()), "garbage");
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(setAside().empty());
}

TEST_F(SystemProxyTest, UnreadableStateFileIsNeitherReplacedNorRestored) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    writeFile(stateFile(), "flags=5\n");
    // The file exists but cannot be opened, so nothing shows whether it is damaged. It may hold
    // the user's setting, hence the error instead of a new file in its place.
    fs::permissions(stateFile(), fs::perms::none);
    const std::string failure = "Unable to read persisted Fake proxy settings.";

    std::string error;
    EXPECT_EQ(proxy_.ReadPersisted(&error), std::nullopt);
    EXPECT_EQ(error, failure);
    EXPECT_FALSE(proxy_.ApplySocksProxy(kEndpoint, &error));
    EXPECT_EQ(error, failure);
    EXPECT_FALSE(proxy_.RestorePersisted(&error));
    EXPECT_EQ(platform_.writes, 0);
    fs::permissions(stateFile(), fs::perms::owner_read);
    EXPECT_EQ(readFile(stateFile()), "flags=5\n");
}

TEST_F(SystemProxyTest, StateFileAndTheFoldersItCreatesAreOwnerOnly) {
    // With no umask the modes come from the code under test alone. A umask of 077 would turn a
    // file created with 0666 into 0600 and hide a missing restriction.
    const mode_t previous = ::umask(0);
    SystemProxy proxy = makeProxy(folder_.path() / "data" / "Tamrel");
    const bool applied = proxy.ApplySocksProxy(kEndpoint);
    ::umask(previous);
    // Checked only now because ASSERT leaves the test at once, and the umask, which holds for the
    // whole process, has to be put back first.
    ASSERT_TRUE(applied);

    EXPECT_EQ(modeOf(folder_.path() / "data"), 0700u);
    EXPECT_EQ(modeOf(folder_.path() / "data" / "Tamrel"), 0700u);
    EXPECT_EQ(modeOf(*proxy.StateFilePath()), 0600u);
    // Only the state file: no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path() / "data" / "Tamrel"),
                            fs::directory_iterator()),
              1);
}

}  // namespace
}  // namespace tamrel::host
