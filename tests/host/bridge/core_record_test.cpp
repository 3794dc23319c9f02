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

TEST(CoreRecordTest, ReadsOnlyTheThreeLinesItWrites) {
    const CoreRecord record{4242, {987654321, PathFromText("/opt/x ray/xray")}};
    const std::optional<CoreRecord> read = ParseCoreRecord(FormatCoreRecord(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, record.id);
    EXPECT_EQ(read->identity, record.identity);

    const char* const unusable[] = {
        "",
        "pid=1\nstart=2\n",                         // a line missing
        "pid=1\nstart=2\nprogram=/x",               // cut short
        "pid=1\npid=1\nstart=2\nprogram=/x\n",      // a line twice
        "pid=1\nstart=2\nprogram=/x\nmode=auto\n",  // a line of something else
        "pid=0\nstart=2\nprogram=/x\n",             // no process has id 0
        "pid=-1\nstart=2\nprogram=/x\n",
        "pid=1x\nstart=2\nprogram=/x\n",
        "pid=1\nstart=\nprogram=/x\n",
        "pid=1\nstart=2\nprogram=\n",
        "pid 1\nstart=2\nprogram=/x\n",
    };
    for (const char* text : unusable) {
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

// Only the process the record names, as it was then, is ended; a process that has taken over
// its id since (another start time or program) is left alone.
TEST_F(LeftoverCoreTest, EndsTheRecordedCoreAndNoOtherProcess) {
    struct Case {
        const char* name;
        std::uint64_t startShift;
        const char* otherProgram;
        bool ended;
    };
    const Case cases[] = {
        {"as recorded", 0, nullptr, true},
        {"another start time", 1, nullptr, false},
        {"another program", 0, "other-program", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnedChild core = startCore();
        std::optional<ProcessIdentity> identity = IdentifyProcess(core.process.Id());
        ASSERT_TRUE(identity);
        identity->startTime += c.startShift;
        if (c.otherProgram != nullptr) {
            identity->program = identity->program.parent_path() / c.otherProgram;
        }
        writeRecord(FormatCoreRecord({core.process.Id(), *identity}));

        EXPECT_EQ(EndLeftoverCore(folder_.path()), c.ended);
        EXPECT_FALSE(std::filesystem::exists(record()));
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
    writeRecord(FormatCoreRecord({id, *identity}));
    EXPECT_FALSE(EndLeftoverCore(folder_.path()));
    EXPECT_FALSE(std::filesystem::exists(record()));
}

}  // namespace
}  // namespace tamrel::host
