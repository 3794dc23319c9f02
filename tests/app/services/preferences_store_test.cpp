/*
 * Checks a preferences store that keeps texts in one JSON file, together with the functions that
 * work out where that file lies. The store tests use a new temporary folder each and compare exact
 * file bytes, permission bits and folder listings, often opening a second store on the same path
 * to see what really reached the disk. They cover the order of overlapping writes, damaged files,
 * the clearing of old copies and leftovers, and failed writes. Damage is noticed and old files are
 * cleared when the store first reads, so tests of these make a call before they look. The path
 * tests need no files, since the environment is passed in as a function.
 */
#include "services/preferences_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "foundation/errors.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

using test::runTask;

// The marker text keeps a file that cannot be opened apart from one that is empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The mask drops the file type bits and keeps the permissions. The struct starts zeroed, so a
// failed stat gives 0, which matches none of the expected modes.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class PreferencesStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Neither folder level exists at the start, so the store has to create both on its first
    // write.
    QString path = dir.filePath(QStringLiteral("Orvaldmoor/Tamrel/preferences.json"));
};

TEST_F(PreferencesStoreTest, KeepsTextsInOneOwnerOnlyJsonFile) {
    JsonFilePreferencesStore store(path);
    // Reading before there is a file is not an error; the key is simply absent.
    EXPECT_EQ(runTask(store.getString(QStringLiteral("a"))), std::nullopt);
    runTask(store.setString(QStringLiteral("a"), QStringLiteral("caf\u00e9 \"1\"")));
    // A null QString is stored as an empty text and keeps its key, unlike a removal.
    runTask(store.setString(QStringLiteral("b"), QString()));

    // The accented letter is written as its two UTF-8 bytes, c3 a9, and not as an escape, while
    // the inner quotes are escaped.
    EXPECT_EQ(readFile(path), "{\"a\":\"caf\xc3\xa9 \\\"1\\\"\",\"b\":\"\"}");
    EXPECT_EQ(modeOf(path), 0600u);
    // Both folders the store created are closed to other users, not just the innermost one.
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("Orvaldmoor/Tamrel"))), 0700u);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("Orvaldmoor"))), 0700u);

    JsonFilePreferencesStore reopened(path);
    EXPECT_EQ(runTask(reopened.getString(QStringLiteral("a"))), QStringLiteral("caf\u00e9 \"1\""));
    runTask(reopened.remove(QStringLiteral("a")));
    // Removing a key that was never stored must neither throw nor change the content.
    runTask(reopened.remove(QStringLiteral("never-stored")));
    EXPECT_EQ(readFile(path), R"({"b":""})");
    // No temporary file may be left beside the result.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
              QStringList{"preferences.json"});
}

TEST_F(PreferencesStoreTest, AppliesOverlappingWritesInTheOrderAsked) {
    JsonFilePreferencesStore store(path);
    // The coroutine reaches store through the lambda object, so that object must live until the
    // task ends. It does, because runTask returns before it goes out of scope.
    auto all = [&]() -> QCoro::Task<> {
        // Started together; each waits for the one before it.
        auto first = store.setString(QStringLiteral("k"), QStringLiteral("1"));
        auto second = store.setString(QStringLiteral("k"), QStringLiteral("2"));
        auto third = store.remove(QStringLiteral("k"));
        auto fourth = store.setString(QStringLiteral("k"), QStringLiteral("4"));
        // The read waits its turn as well: after 1, 2 and the removal it sees 4, not an absent
        // value.
        auto read = store.getString(QStringLiteral("k"));
        co_await std::move(first);
        co_await std::move(second);
        co_await std::move(third);
        co_await std::move(fourth);
        EXPECT_EQ(co_await std::move(read), QStringLiteral("4"));
    };
    runTask(all());
    EXPECT_EQ(readFile(path), R"({"k":"4"})");
}

TEST_F(PreferencesStoreTest, MovesADamagedFileAsideOwnerOnlyAndStartsEmpty) {
    // In order: JSON cut short, an array instead of an object, a value that is not a text, and
    // bytes that are not valid UTF-8.
    for (const QByteArray& damaged : {QByteArray("{\"a\":\"x\""), QByteArray("[]"),
                                      QByteArray("{\"a\":1}"), QByteArray("\xff\xfe")}) {
        SCOPED_TRACE(damaged.toStdString());
        // Clears what the previous case left, so that exactly one copy can be expected below.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        writeFile(path, damaged);
        // Readable by others on purpose, so the 0600 found on the copy proves that moving it aside
        // tightened the mode.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        JsonFilePreferencesStore store(path);
        EXPECT_FALSE(store.foundDamaged()) << "nothing known before the file is read";
        EXPECT_EQ(runTask(store.getString(QStringLiteral("a"))), std::nullopt);
        EXPECT_TRUE(store.foundDamaged());
        // After damage the store must still accept writes, and the new file holds only what was
        // set since.
        runTask(store.setString(QStringLiteral("a"), QStringLiteral("new")));

        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QStringLiteral("preferences.json.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        const QString copy = QFileInfo(path).absolutePath() + "/" + aside.first();
        EXPECT_EQ(readFile(copy), damaged);
        EXPECT_EQ(modeOf(copy), 0600u);
        EXPECT_EQ(readFile(path), R"({"a":"new"})");

        JsonFilePreferencesStore reopened(path);
        // The flag is set by reading, so without this call the next check would pass without
        // testing anything.
        runTask(reopened.getString(QStringLiteral("a")));
        EXPECT_FALSE(reopened.foundDamaged());
    }
}

// Copies pile up over damaged starts and asked-for copies alike: the newest three stay (by the
// time in their names), older ones go, and files named otherwise are the user's.
TEST_F(PreferencesStoreTest, KeepsOnlyTheNewestThreeDamagedCopies) {
    const QString folder = QFileInfo(path).absolutePath();
    // The files are created moments apart and not in the order of their names, so only the time in
    // the name can rank them. From oldest: 20200101, 20200102 with suffix 10, 20200103, then
    // 20200103 with suffix 2.
    const QStringList older = {"preferences.json.damaged-20200101-000000",
                               "preferences.json.damaged-20200103-000000",
                               "preferences.json.damaged-20200103-000000-2",
                               "preferences.json.damaged-20200102-000000-10"};
    for (const QString& name : older) {
        writeFile(folder + "/" + name, name.toUtf8());
        // Loosened so that the later check shows kept copies from earlier starts being closed to
        // other users too.
        ASSERT_EQ(::chmod(QFile::encodeName(folder + "/" + name).constData(), 0644), 0);
    }
    // Matches the wildcard but has no time in its name, so it is neither counted among the three
    // nor deleted.
    writeFile(folder + "/preferences.json.damaged-notes.txt", "mine");
    writeFile(path, "{\"a\":");

    JsonFilePreferencesStore store(path);
    // This first read moves the damaged file aside, which makes five copies, and the two oldest
    // go.
    runTask(store.getString(QStringLiteral("a")));
    QStringList copies = QDir(folder).entryList({QStringLiteral("preferences.json.damaged-*")},
                                                QDir::Files, QDir::Name);
    // Three copies plus the user's notes. Sorted by name, the two from 2020 come first, the new
    // copy third and the notes last, as letters follow digits.
    ASSERT_EQ(copies.size(), 4);
    EXPECT_EQ(copies.mid(0, 2), (QStringList{"preferences.json.damaged-20200103-000000",
                                             "preferences.json.damaged-20200103-000000-2"}));
    EXPECT_EQ(copies.last(), "preferences.json.damaged-notes.txt");
    // Leaves out the fourth entry, the notes, whose mode is not the store's business.
    for (const QString& copy : copies.mid(0, 3)) {
        EXPECT_EQ(modeOf(folder + "/" + copy), 0600u) << copy.toStdString();
    }

    // A copy asked for (a damaged value about to be removed) holds the file as it is now.
    runTask(store.setString(QStringLiteral("session"), QStringLiteral("unreadable")));
    // One more copy makes four, so the oldest, 20200103 without a suffix, goes. The preferences
    // file itself stays in place, as its content is copied and not moved.
    runTask(store.keepDamagedCopy());
    copies = QDir(folder).entryList({QStringLiteral("preferences.json.damaged-2*")}, QDir::Files,
                                    QDir::Name);
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(copies.first(), "preferences.json.damaged-20200103-000000-2");
    EXPECT_EQ(readFile(folder + "/" + copies.last()), R"({"session":"unreadable"})");
    EXPECT_EQ(modeOf(folder + "/" + copies.last()), 0600u);
    EXPECT_TRUE(QFile::exists(folder + "/preferences.json.damaged-notes.txt"));
}

// A write killed between creating its temporary file and the rename leaves the file behind. At
// load the old ones go; a young one may be another Tamrel's write under way and stays, as do
// names that read as the user's own.
TEST_F(PreferencesStoreTest, RemovesWhatKilledWritesLeftOnceItIsOld) {
    const QString folder = QFileInfo(path).absolutePath();
    // Eleven and nine minutes lie on either side of the age limit. The gap leaves a slow test run
    // a minute before the recent file could count as old.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-11 * 60);
    const QDateTime recent = QDateTime::currentDateTime().addSecs(-9 * 60);
    // Being old and having six characters after the last dot is not enough: "backup", "BEFORE" and
    // "202401" stay, while the removed names mix upper case, lower case and digits. A seventh
    // character or another base name also keeps a file.
    struct Leftover {
        const char* name;
        QDateTime modified;
        bool removed;
    } leftovers[] = {
        {"preferences.json.aB3dE9", old, true},     {"preferences.json.Q7xk2M", old, true},
        {"preferences.json.Xy12Zq", recent, false}, {"preferences.json.backup", old, false},
        {"preferences.json.BEFORE", old, false},    {"preferences.json.202401", old, false},
        {"preferences.json.aB3dE9x", old, false},   {"settings.json.aB3dE9", old, false},
    };
    for (const Leftover& leftover : leftovers) {
        const QString file = folder + "/" + leftover.name;
        writeFile(file, R"({"vpn_draft":"half-writ)");
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // Set after the content is written, because writing would move the time back to now.
        // Opening with ReadWrite does not truncate the file.
        ASSERT_TRUE(touched.setFileTime(leftover.modified, QFileDevice::FileModificationTime));
    }
    writeFile(path, R"({"a":"kept"})");

    JsonFilePreferencesStore store(path);
    EXPECT_EQ(runTask(store.getString(QStringLiteral("a"))), QStringLiteral("kept"));
    for (const Leftover& leftover : leftovers) {
        EXPECT_EQ(QFile::exists(folder + "/" + leftover.name), !leftover.removed) << leftover.name;
    }
    // Leftovers of killed writes are not damage to the preferences, so there is nothing to report.
    EXPECT_FALSE(store.foundDamaged());
}

TEST_F(PreferencesStoreTest, AFailedWriteLeavesFileAndMemoryAsTheyWere) {
    JsonFilePreferencesStore store(path);
    runTask(store.setString(QStringLiteral("a"), QStringLiteral("old")));
    const QByteArray before = readFile(path);

    // A file size limit makes the write fail part-way, as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that the store can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The file with "old" takes 11 bytes and fits in 64; a text of 1000 characters does not. Only
    // the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // EXPECT and not ASSERT: the test must go on to the lines that restore the limit and the
    // handler, which hold for the whole process and would upset later tests.
    EXPECT_THROW(runTask(store.setString(QStringLiteral("a"), QString(1000, QLatin1Char('x')))),
                 StateException);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readFile(path), before);
    // Memory must not run ahead of the disk: the same store still answers with the old text after
    // the failure.
    EXPECT_EQ(runTask(store.getString(QStringLiteral("a"))), QStringLiteral("old"));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
              QStringList{"preferences.json"});
}

TEST_F(PreferencesStoreTest, ReportsAFolderThatCannotBeCreated) {
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    // A regular file stands where the folder should be, so creating the folder fails with ENOTDIR
    // whoever runs the test.
    writeFile(blocked, "a file, not a folder");
    JsonFilePreferencesStore store(blocked + QStringLiteral("/preferences.json"));
    try {
        runTask(store.setString(QStringLiteral("a"), QStringLiteral("b")));
        ADD_FAILURE() << "no exception";
    } catch (const StateException& error) {
        // The message names the folder that could not be made, not the preferences file inside it.
        EXPECT_EQ(error.message(),
                  QStringLiteral("Could not write \"%1\": %2.")
                      .arg(blocked, QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    }
    // The value that could not be written is not kept in memory either.
    EXPECT_EQ(runTask(store.getString(QStringLiteral("a"))), std::nullopt);
}

TEST(PreferencesFilePathTest, FollowsEachPlatformsRoamingFolder) {
    // The returned function holds its own copy of the map, so it stays usable after the argument
    // is gone. An unknown name gives a null string, like an unset variable.
    const auto environment = [](std::map<std::string, QString> values) {
        return [values](const char* name) {
            const auto it = values.find(name);
            return it == values.end() ? QString() : it->second;
        };
    };
    EXPECT_EQ(linuxPreferencesFilePath(
                  environment({{"XDG_CONFIG_HOME", "/x/config"}, {"HOME", "/home/ann"}})),
              "/x/config/Orvaldmoor/Tamrel/preferences.json");
    // An unset and a relative XDG_CONFIG_HOME are treated alike: both fall back to .config under
    // HOME.
    for (const QString& unusable : {QString(), QStringLiteral("relative/config")}) {
        EXPECT_EQ(linuxPreferencesFilePath(
                      environment({{"XDG_CONFIG_HOME", unusable}, {"HOME", "/home/ann"}})),
                  "/home/ann/.config/Orvaldmoor/Tamrel/preferences.json");
    }
    // The path is built from text alone, so the Windows rules can be tested on Linux too.
    const auto appData = environment({{"APPDATA", "C:\\Users\\Ann\\AppData\\Roaming"}});
    EXPECT_EQ(windowsPreferencesFilePath(appData, ProgramNames{}),
              "C:\\Users\\Ann\\AppData\\Roaming\\Orvaldmoor\\Tamrel\\preferences.json");
    // Other names in the program's version block move the settings elsewhere.
    EXPECT_EQ(windowsPreferencesFilePath(appData, ProgramNames{"Maker", "Product"}),
              "C:\\Users\\Ann\\AppData\\Roaming\\Maker\\Product\\preferences.json");
}

// A version block's value becomes a folder name only when it names exactly one folder.
TEST(PreferencesFilePathTest, ProgramNamesThatCannotNameAFolderKeepTheDefault) {
    struct Case {
        const char* candidate;
        const char* expected;
    };
    // Spaces at the ends are trimmed while inner ones stay, so "  Maker Ltd  " gives "Maker Ltd"
    // and three spaces count as empty. Dots alone, separators and a drive would point at another
    // folder or at several levels, so the default is used instead.
    for (const Case& c :
         {Case{"Maker", "Maker"}, Case{"  Maker Ltd  ", "Maker Ltd"}, Case{"", "Orvaldmoor"},
          Case{"   ", "Orvaldmoor"}, Case{"..", "Orvaldmoor"}, Case{".", "Orvaldmoor"},
          Case{"a\\b", "Orvaldmoor"}, Case{"a/b", "Orvaldmoor"}, Case{"C:", "Orvaldmoor"}}) {
        EXPECT_EQ(usableFolderName(QString::fromUtf8(c.candidate), QStringLiteral("Orvaldmoor")),
                  QString::fromUtf8(c.expected))
            << c.candidate;
    }
}

}  // namespace
}  // namespace tamrel
