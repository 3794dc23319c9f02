#include "foundation/private_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// Plain C++: also built by the Windows cross build, where it runs the win32 body under Wine.

namespace tamrel {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps Windows from translating line ends. The marker for a file that cannot be
// opened keeps a missing file apart from an empty one.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
}

// A set, because directory iteration has no defined order; only the last part of each path is
// kept.
std::set<fs::path> entries(const fs::path& folder) {
    std::set<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename());
    }
    return names;
}

// What a failure text starts with: the path as passed, in UTF-8.
std::string failurePrefix(const fs::path& path) {
    // `u8string` yields char8_t in C++20, so the bytes are copied into a plain string to compare
    // them with the error text.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end()) + ": ";
}

// A second name for `target` at `at`: a symbolic link, or a hard link. False when the system
// makes none that it shows as such.
bool plantLink(const fs::path& target, const fs::path& at, bool hard) {
#ifdef _WIN32
    if (hard) {
        return ::CreateHardLinkW(at.c_str(), target.c_str(), nullptr) != 0;
    }
    const DWORD folder = fs::is_directory(target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    if (!::CreateSymbolicLinkW(at.c_str(), target.c_str(),
                               folder | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        return false;
    }
    // Wine 8 makes links that no one finds by their name: not a link to try anything with.
    const DWORD attributes = ::GetFileAttributesW(at.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    return (hard ? ::link(target.c_str(), at.c_str()) : ::symlink(target.c_str(), at.c_str())) == 0;
#endif
}

class PrivateFileTest : public ::testing::Test {
protected:
    // `create_directory` returns false when the folder already exists, so a name in use leads to
    // another draw, and other errors throw. Each test thus owns a folder that was empty at the
    // start.
    PrivateFileTest() {
        std::random_device random;
        do {
            folder_ =
                fs::temp_directory_path() / ("tamrel-private-file-" + std::to_string(random()));
        } while (!fs::create_directory(folder_));
    }
    // The overload with an error code is used so that a failed cleanup does not throw out of the
    // destructor.
    ~PrivateFileTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
};

TEST_F(PrivateFileTest, ReplacesTheFileWholeOrLeavesItAsItWas) {
    const fs::path file = folder_ / "state.txt";
    // A folder at the target path is something a file cannot replace.
    fs::create_directory(folder_ / "taken");
    struct Case {
        const char* name;
        fs::path path;
        std::string contents;
        bool written;
    };
    // The third case would show a leftover tail if the file were overwritten in place, since it
    // follows 1048576 bytes with 5. The two failing cases come last, so there is content for them
    // to damage. A missing target folder must not be created either, as the listing below allows
    // just two names.
    const Case cases[] = {
        {"a new file", file, "first", true},
        {"a longer replacement", file, std::string(1 << 20, 'x'), true},
        {"a shorter replacement", file, "third", true},
        {"into a missing folder", folder_ / "missing" / "state.txt", "lost", false},
        {"over a folder", folder_ / "taken", "lost", false},
    };
    // Changes only after a successful write, so after the failing cases the file must still read
    // "third".
    std::string expected;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string error;
        EXPECT_EQ(writePrivateFileAtomically(test.path, test.contents, &error), test.written);
        if (test.written) {
            expected = test.contents;
#ifndef _WIN32
            EXPECT_EQ(fs::status(file).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write);
#endif
        } else {
            // The text has to go on after the path, so an error without a reason fails the check.
            const std::string prefix = failurePrefix(test.path);
            EXPECT_TRUE(error.starts_with(prefix) && error.size() > prefix.size()) << error;
        }
        EXPECT_TRUE(readFile(file) == expected);  // not printed: one case is a mebibyte
        // No temporary file is left beside it, whether the write succeeded or not.
        EXPECT_EQ(entries(folder_), (std::set<fs::path>{"state.txt", "taken"}));
    }
}

#ifdef _WIN32
// A reader that holds the file without sharing its deletion (an indexer, a virus scanner) refuses
// the replace for a moment; the write outlasts it rather than fail.
TEST_F(PrivateFileTest, AReaderHoldingTheFileForAMomentDelaysTheReplaceOnly) {
    const fs::path file = folder_ / "preferences.json";
    ASSERT_TRUE(writePrivateFileAtomically(file, "old", nullptr));
    // FILE_SHARE_DELETE is left out, and that is what makes Windows refuse to replace the file
    // while this handle is open.
    const HANDLE reader =
        ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The handle is closed from a second thread, because the write below blocks this one while it
    // waits.
    std::thread release([reader] {
        ::Sleep(40);
        ::CloseHandle(reader);
    });
    std::string error;
    const bool written = writePrivateFileAtomically(file, "new", &error);
    // The thread must be joined before it is destroyed, otherwise `std::terminate` ends the
    // program.
    release.join();
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(entries(folder_), (std::set<fs::path>{"preferences.json"}));
}
#endif

// What another program will open by name and write becomes a file of its own: whatever a link
// there leads to stays untouched, and a plain file keeps its content.
TEST_F(PrivateFileTest, ReplacesAnythingButAPlainFileOfItsOwn) {
    const fs::path victim = folder_ / "victim.txt";
    const fs::path victimFolder = folder_ / "victim-folder";
    fs::create_directory(victimFolder);
    struct Case {
        const char* name;
        // Plants it at the path given; false when this system makes none.
        std::function<bool(const fs::path&)> plant;
        bool replaced;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) { return true; }, false},
        {"a plain file",
         [](const fs::path& at) { return static_cast<bool>(std::ofstream(at) << "kept"); }, false},
        {"a hard link", [&](const fs::path& at) { return plantLink(victim, at, true); }, true},
        {"a symbolic link", [&](const fs::path& at) { return plantLink(victim, at, false); }, true},
        {"a link that leads nowhere",
         [&](const fs::path& at) { return plantLink(folder_ / "missing.txt", at, false); }, true},
        {"a link to a folder",
         [&](const fs::path& at) { return plantLink(victimFolder, at, false); }, true},
#ifndef _WIN32
        {"a pipe", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; }, true},
#endif
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A name each: what a system cannot plant fully may stay behind.
        const fs::path path = folder_ / ("core-" + std::to_string(++number) + ".log");
        std::ofstream(victim) << "the victim's";
        if (!test.plant(path)) {
            std::cout << "This system cannot plant " << test.name << "; not tried.\n";
            continue;
        }
        const std::string before = fs::is_regular_file(path) ? readFile(path) : "";
        std::string error;
        EXPECT_TRUE(replaceUnlessPlainFile(path, &error)) << error;
        EXPECT_EQ(readFile(victim), "the victim's");
        EXPECT_TRUE(fs::is_directory(victimFolder));
        if (!fs::exists(fs::symlink_status(path))) {
            EXPECT_STREQ(test.name, "nothing");
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(fs::hard_link_count(path), 1u);
        EXPECT_EQ(readFile(path), test.replaced ? "" : before);
        // Whatever writes there now writes into the file alone.
        std::ofstream(path, std::ios::app) << "logged";
        EXPECT_EQ(readFile(victim), "the victim's");
    }

    // A folder is not replaced.
    const fs::path folder = folder_ / "core-folder.log";
    fs::create_directory(folder);
    std::string error;
    EXPECT_FALSE(replaceUnlessPlainFile(folder, &error));
    const std::string prefix = failurePrefix(folder);
    EXPECT_TRUE(error.starts_with(prefix) && error.size() > prefix.size()) << error;
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(PrivateFileTest, MakesTheFolderAndTheParentsItCreatesOwnerOnly) {
    const fs::path nested = folder_ / "a" / "b";
    // The temporary stream closes at the end of the statement, leaving a regular file where a
    // folder is asked for later.
    std::ofstream(folder_ / "file") << "in the way";
#ifndef _WIN32
    // Group access is added to the existing parent so that a wrongly tightened parent can be
    // noticed.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
#endif
    struct Case {
        const char* name;
        fs::path folder;
        bool made;
    };
    // The second case needs the first: it finds the folder already there, with the group access
    // added at the end of the first round, and must remove that access again.
    const Case cases[] = {
        {"missing with a missing parent", nested, true},
        {"existing", nested, true},
        {"a file in the way", folder_ / "file", false},
        {"below a file", folder_ / "file" / "below", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string error;
        EXPECT_EQ(ensurePrivateFolder(test.folder, &error), test.made);
        if (test.made) {
            EXPECT_TRUE(fs::is_directory(test.folder));
#ifndef _WIN32
            EXPECT_EQ(fs::status(nested).permissions(), fs::perms::owner_all);
            EXPECT_EQ(fs::status(nested.parent_path()).permissions(), fs::perms::owner_all);
            // A parent that existed is left as it was.
            EXPECT_EQ(fs::status(folder_).permissions(),
                      fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
            // Loosened, to be tightened again by the next case.
            fs::permissions(nested, fs::perms::group_read, fs::perm_options::add);
#endif
        } else {
            const std::string prefix = failurePrefix(test.folder);
            EXPECT_TRUE(error.starts_with(prefix) && error.size() > prefix.size()) << error;
        }
    }
}

}  // namespace
}  // namespace tamrel
