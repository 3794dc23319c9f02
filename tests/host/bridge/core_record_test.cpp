#include "bridge/core_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bridge/child_process.h"
#include "bridge/path_text.h"
#include "support/temp_folder.h"
// This platform's side of the tests (linux/ or win32/ beside this file, on the include path).
#include "xray_process_support.h"

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;

TEST(CoreRecordTest, ReadsOnlyTheLinesItWrites) {
    const CoreRecord record{4242, {987654321, PathFromText("/opt/x ray/xray")}, 17, 12345};
    const std::optional<CoreRecord> read = ParseCoreRecord(FormatCoreRecord(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, record.id);
    EXPECT_EQ(read->identity, record.identity);
    EXPECT_EQ(read->hostId, record.hostId);
    EXPECT_EQ(read->hostStartTime, record.hostStartTime);

    const std::string host = "host=3\nhoststart=4\n";
    const std::string unusable[] = {
        "",
        "pid=1\nstart=2\n" + host,                          // a line missing
        "pid=1\nstart=2\nprogram=/x\n",                     // the host missing
        "pid=1\nstart=2\nprogram=/x\nhost=3\nhoststart=4",  // cut short
        "pid=1\npid=1\nstart=2\nprogram=/x\n" + host,       // a line twice
        "pid=1\nstart=2\nprogram=/x\nmode=auto\n" + host,   // a line of something else
        "pid=0\nstart=2\nprogram=/x\n" + host,              // no process has id 0
        "pid=1\nstart=2\nprogram=/x\nhost=0\nhoststart=4\n",
        "pid=-1\nstart=2\nprogram=/x\n" + host,
        "pid=1x\nstart=2\nprogram=/x\n" + host,
        "pid=1\nstart=\nprogram=/x\n" + host,
        "pid=1\nstart=2\nprogram=\n" + host,
        "pid 1\nstart=2\nprogram=/x\n" + host,
    };
    for (const std::string& text : unusable) {
        EXPECT_FALSE(ParseCoreRecord(text)) << text;
    }
}

class LeftoverCoreTest : public ::testing::Test {
protected:
    LeftoverCoreTest() { testing::WarmUpCore(); }

    // A core that stays up until it is ended.
    SpawnedChild startCore() {
        const std::filesystem::path config = folder_.path() / "config.json";
        std::ofstream(config, std::ios::binary) << testing::CoreConfig();
        SpawnFailure failure;
        std::optional<SpawnedChild> child = SpawnHidden(
            {testing::kCore, {"run", "-config", PathText(config)}, folder_.path()}, &failure);
        EXPECT_TRUE(child) << failure.reason;
        return std::move(*child);
    }

    void writeRecord(const std::string& text) { std::ofstream(record(), std::ios::binary) << text; }
    std::filesystem::path record() const { return folder_.path() / kCoreRecordFileName; }

    testing::TempFolder folder_;
};

// Only the process the record names, as it was then, is ended, and only once its host is gone:
// a process that has taken over its id since (another start time or program) is left alone, and
// so is the core of a host that still runs.
TEST_F(LeftoverCoreTest, EndsTheRecordedCoreOfAGoneHostAndNoOtherProcess) {
    struct Case {
        const char* name;
        std::uint64_t startShift;
        const char* otherProgram;
        bool hostRuns;
        bool ended;
    };
    const Case cases[] = {
        {"as recorded", 0, nullptr, false, true},
        {"another start time", 1, nullptr, false, false},
        {"another program", 0, "other-program", false, false},
        {"its host still runs", 0, nullptr, true, false},
    };
    // This process plays the host: as recorded it still runs; with another start time the
    // recorded host has gone and another process has its id.
    const std::optional<ProcessIdentity> self = IdentifyProcess(CurrentProcessId());
    ASSERT_TRUE(self);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnedChild core = startCore();
        std::optional<ProcessIdentity> identity = IdentifyProcess(core.process.Id());
        ASSERT_TRUE(identity);
        identity->startTime += c.startShift;
        if (c.otherProgram != nullptr) {
            identity->program = identity->program.parent_path() / c.otherProgram;
        }
        writeRecord(FormatCoreRecord({core.process.Id(), *identity, CurrentProcessId(),
                                      self->startTime + (c.hostRuns ? 0 : 1)}));

        EXPECT_EQ(EndLeftoverCore(folder_.path()), c.ended);
        // A running host's record stays for that host to remove.
        EXPECT_EQ(std::filesystem::exists(record()), c.hostRuns);
        std::filesystem::remove(record());
        EXPECT_EQ(core.process.WaitForExit(c.ended ? testing::kPatience : 300ms) ==
                      ChildProcess::WaitResult::ended,
                  c.ended);
        core.process.Terminate(2s);
    }
}

TEST_F(LeftoverCoreTest, AnUnusableRecordIsRemovedAndEndsNothing) {
    SpawnedChild core = startCore();
    writeRecord("pid=" + std::to_string(core.process.Id()) + "\n");
    EXPECT_FALSE(EndLeftoverCore(folder_.path()));
    EXPECT_FALSE(std::filesystem::exists(record()));
    EXPECT_TRUE(core.process.IsRunning());
    core.process.Terminate(2s);

    EXPECT_FALSE(EndLeftoverCore(folder_.path()));  // no record at all
}

TEST_F(LeftoverCoreTest, ARecordOfAnEndedCoreEndsNothing) {
    SpawnedChild core = startCore();
    const std::uint32_t id = core.process.Id();
    const std::optional<ProcessIdentity> identity = IdentifyProcess(id);
    ASSERT_TRUE(identity);
    core.process.Terminate(2s);
    EXPECT_FALSE(IdentifyProcess(id));
    writeRecord(FormatCoreRecord({id, *identity, id, identity->startTime}));
    EXPECT_FALSE(EndLeftoverCore(folder_.path()));
    EXPECT_FALSE(std::filesystem::exists(record()));
}

}  // namespace
}  // namespace tamrel::host
