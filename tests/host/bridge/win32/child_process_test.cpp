#include "bridge/child_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "bridge/exit_watch.h"
#include "support/temp_folder.h"
#include "xray_process_support.h"

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;
using testing::CoreConfig;
using testing::Json;
using testing::kCore;

class ChildProcessTest : public ::testing::Test {
protected:
    // Starts the core on a configuration file in a folder whose name has a blank and an accent.
    SpawnedChild spawn(const Json& standIn) {
        const std::filesystem::path folder = folder_.path() / L"with space \u00e9";
        std::filesystem::create_directories(folder);
        config_ = folder / L"config.json";
        std::ofstream(config_, std::ios::binary) << CoreConfig(standIn);
        SpawnFailure failure;
        std::optional<SpawnedChild> child =
            SpawnHidden({kCore, {"run", "-config", PathText(config_)}, folder}, &failure);
        // A test cannot go on without a child, and ASSERT cannot be used in a function that
        // returns a value, so the reason is recorded and the run aborted.
        if (!child) {
            ADD_FAILURE() << failure.reason;
            std::abort();
        }
        return std::move(*child);
    }

    testing::TempFolder folder_;
    std::filesystem::path config_;
};

TEST_F(ChildProcessTest, StartsTheCoreWithTheQuotedCommandLineInTheGivenFolder) {
    // An inheritable handle of the host that the core must not receive.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const OwnedHandle probe(::CreateEventW(&inheritable, TRUE, TRUE, nullptr));
    const std::filesystem::path reportFile = folder_.path() / L"report.json";
    // The handle is passed as a plain number, which the core tests in its own process. The number
    // means something there only if the handle was inherited, so handleProbeValid must be false.
    SpawnedChild child = spawn({{"reportFile", PathText(reportFile)},
                                {"handleProbe", reinterpret_cast<std::uintptr_t>(probe.Get())}});
    const Json report = testing::WaitForReport(reportFile);

    // The program is quoted in any case; of the arguments only the configuration path is, since
    // its folder's name has a blank.
    EXPECT_EQ(report["commandLine"],
              "\"" + PathText(kCore) + "\" run -config \"" + PathText(config_) + "\"");
    EXPECT_EQ(report["arguments"], Json({"run", "-config", PathText(config_)}));
    EXPECT_EQ(report["cwd"], PathText(config_.parent_path()));
    EXPECT_EQ(report["pid"], child.process.Id());
    EXPECT_EQ(report["handleProbeValid"], false);
    EXPECT_TRUE(child.process.IsRunning());

    child.process.Terminate(2s);
    EXPECT_FALSE(child.process.IsRunning());
    EXPECT_EQ(child.process.ExitCode(), 0u);
}

TEST_F(ChildProcessTest, ExitCodeIsTheUnsignedStatus) {
    // Windows exit codes are unsigned 32-bit numbers, so -1 comes back as 4294967295.
    const std::pair<int, std::uint32_t> cases[] = {{0, 0u}, {3, 3u}, {-1, 4294967295u}};
    for (const auto& [code, expected] : cases) {
        SpawnedChild child = spawn({{"exitAfterMs", 0}, {"exitCode", code}});
        ASSERT_EQ(child.process.WaitForExit(30s), ChildProcess::WaitResult::ended);
        EXPECT_EQ(child.process.ExitCode(), expected);
    }
}

TEST_F(ChildProcessTest, FailedStartsLeaveNothingRunningAndSayWhy) {
    const std::filesystem::path text = folder_.path() / L"not-a-program.exe";
    std::ofstream(text) << "text";
    for (const std::filesystem::path& executable : {folder_.path() / L"missing.exe", text}) {
        SpawnFailure failure;
        EXPECT_FALSE(SpawnHidden({executable, {"run"}, folder_.path()}, &failure));
        EXPECT_EQ(failure.stage, SpawnFailure::Stage::launching);
        EXPECT_FALSE(failure.reason.empty());
    }
    SpawnFailure failure;
    // The program is fine here; the missing working folder alone must make the start fail, at the
    // same stage.
    EXPECT_FALSE(SpawnHidden({kCore, {}, folder_.path() / L"no such folder"}, &failure));
    EXPECT_EQ(failure.stage, SpawnFailure::Stage::launching);
}

// However the host ends, the core must not keep running (and keep its ports) after it.
TEST_F(ChildProcessTest, TheChildIsEndedWhenItsHostIsKilled) {
    const std::filesystem::path host = kCore.parent_path() / L"spawning_host.exe";
    config_ = folder_.path() / L"config.json";
    std::ofstream(config_, std::ios::binary) << CoreConfig(Json::object());
    SpawnFailure failure;
    std::optional<SpawnedChild> started = SpawnHidden(
        {host, {PathText(kCore), "run", "-config", PathText(config_)}, folder_.path()}, &failure);
    ASSERT_TRUE(started) << failure.reason;
    std::string line;
    char c = 0;
    DWORD got = 0;
    // Reads the first line byte by byte: the id of the core that the host started. The loop also
    // ends when the pipe closes, which leaves the line empty if the host wrote nothing.
    while (::ReadFile(started->stdoutRead.Get(), &c, 1, &got, nullptr) && got == 1 && c != '\n') {
        line += c;
    }
    ASSERT_FALSE(line.empty()) << "the stand-in host did not start its child";
    const auto core = static_cast<DWORD>(std::stoul(line));
    ASSERT_FALSE(testing::IsGone(core));

    // Kills the host alone, which gives it no chance to clean up. The core's end is then polled
    // for, as it may come a little later.
    testing::Kill(started->process.Id(), 9);
    const auto deadline = std::chrono::steady_clock::now() + testing::kPatience;
    while (!testing::IsGone(core) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(testing::IsGone(core)) << "the child outlived its host";
    // Leaves no stray core behind when the check above has failed.
    testing::Kill(core, 9);
}

// Counts the watch's callbacks.
struct Fired {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    // The callback keeps a pointer to this object, so a Fired has to outlive the watch; the tests
    // declare it first for that reason.
    std::function<void()> callback() {
        return [this] {
            const std::lock_guard<std::mutex> guard(lock);
            ++count;
            changed.notify_all();
        };
    }
    // Gives false if the count is not reached in time. A callback that came before the wait is not
    // missed, as the count is checked first.
    bool waitFor(int calls) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, testing::kPatience, [&] { return count >= calls; });
    }
};

TEST_F(ChildProcessTest, ExitWatchFiresOnceWhenTheProcessEnds) {
    Fired fired;
    SpawnedChild child = spawn(Json::object());
    std::string error;
    std::unique_ptr<ExitWatch> watch = ExitWatch::Start(child.process, fired.callback(), &error);
    ASSERT_TRUE(watch) << error;
    // The watch holds its own handle: the owner's may go first.
    const DWORD pid = child.process.Id();
    child.process = ChildProcess(OwnedHandle(), 0);
    testing::Kill(pid, 9);
    ASSERT_TRUE(fired.waitFor(1));
    watch.reset();
    // Read without the lock, which relies on a destroyed watch making no more calls.
    EXPECT_EQ(fired.count, 1);
}

TEST_F(ChildProcessTest, CancelledWatchNeverFires) {
    Fired fired;
    SpawnedChild child = spawn(Json::object());
    std::unique_ptr<ExitWatch> watch = ExitWatch::Start(child.process, fired.callback(), nullptr);
    ASSERT_TRUE(watch);
    // Cancelled while the core still runs, so the end that follows must go unreported.
    watch->Cancel();
    child.process.Terminate(2s);
    watch.reset();
    EXPECT_EQ(fired.count, 0);
}

TEST_F(ChildProcessTest, WatchMayBeCancelledAndDestroyedFromItsOwnCallback) {
    Fired fired;
    SpawnedChild child = spawn({{"exitAfterMs", 0}});
    std::unique_ptr<ExitWatch> watch;
    std::mutex watchLock;
    const std::function<void()> count = fired.callback();
    {
        // The core ends at once, so the callback may run before Start has returned. Holding the
        // lock makes it wait until watch is assigned and checked.
        const std::lock_guard<std::mutex> guard(watchLock);
        watch = ExitWatch::Start(
            child.process,
            [&] {
                const std::lock_guard<std::mutex> inner(watchLock);
                watch->Cancel();
                watch.reset();
                count();
            },
            nullptr);
        ASSERT_TRUE(watch);
    }
    ASSERT_TRUE(fired.waitFor(1));
    // The callback counts while it still holds the lock, so taking it here waits until the
    // callback has let go of it.
    const std::lock_guard<std::mutex> guard(watchLock);
    EXPECT_EQ(watch, nullptr);
}

}  // namespace
}  // namespace tamrel::host
