#include "bridge/xray_process.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "bridge/host_data_folder.h"
#include "core_support.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;
using testing::CoreConfig;
using testing::IsGone;
using testing::Json;
using testing::kCore;

constexpr const char* kEndpoint = "127.0.0.1:10808";

// Counts runs of the unexpected-exit callback and lets the test wait for them.
class CallbackProbe {
public:
    std::function<void()> callback(std::function<void()> also = {}) {
        return [this, also] {
            if (also) {
                also();
            }
            const std::lock_guard<std::mutex> guard(lock_);
            ++calls_;
            changed_.notify_all();
        };
    }
    bool waitForCalls(int calls) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, testing::kPatience, [&] { return calls_ >= calls; });
    }
    int calls() {
        const std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int calls_ = 0;
};

// The host data folder is the user's real one here (the known folder cannot be redirected for
// one process); the launches only rewrite the configuration file that every launch rewrites.
class XrayProcessTest : public ::testing::Test {
protected:
    XrayProcessTest() { process_.SetUnexpectedExitCallback(probe_.callback()); }

    std::filesystem::path file(const std::wstring& name) const { return folder_.path() / name; }
    static std::filesystem::path configPath() {
        return HostDataFolder().value_or(std::filesystem::path()) / L"xray-client.json";
    }

    // Launches a core that stays up (until `standIn` says otherwise) and gives its process id.
    DWORD launchRunning(XrayProcess& process, Json standIn = Json::object()) {
        const std::filesystem::path reportFile = file(L"report-" + std::to_wstring(++launches_));
        standIn["reportFile"] = PathText(reportFile);
        std::string error;
        EXPECT_TRUE(process.Launch(CoreConfig(standIn), kCore, kEndpoint, &error)) << error;
        const Json started = testing::WaitForReport(reportFile);
        return started.is_object() ? started.value("pid", DWORD{0}) : 0;
    }

    void expectSnapshot(const XrayStatusSnapshot& snapshot, bool isRunning,
                        const std::string& localEndpoint, const std::string& lastError) const {
        EXPECT_EQ(snapshot.isRunning, isRunning);
        EXPECT_EQ(snapshot.binaryPath, kCore);
        EXPECT_EQ(snapshot.configPath, configPath());
        EXPECT_EQ(snapshot.localEndpoint, localEndpoint);
        EXPECT_EQ(snapshot.lastError, lastError);
    }

    testing::TempFolder folder_;
    CallbackProbe probe_;
    int launches_ = 0;
    XrayProcess process_;  // last: ends before what its callback and core use
};

TEST_F(XrayProcessTest, ImmediateExitFailsWithTheTrimmedErrorOutput) {
    testing::WarmUpCore();
    const std::pair<Json, std::string> cases[] = {
        {"Failed to start: bad config\r\n", "Failed to start: bad config"},
        {" \tbad config \t\r\n", "bad config"},
        {"caf\u00e9\n", "caf\u00e9"},
        {"", "Xray exited immediately."},
        {Json::array({0xff, 0x0a}), "Xray exited immediately."},
    };
    for (const auto& [errorOutput, expected] : cases) {
        SCOPED_TRACE(errorOutput.dump());
        std::string error;
        EXPECT_FALSE(process_.Launch(
            CoreConfig({{"exitAfterMs", 0}, {"exitCode", 23}, {"stderr", errorOutput}}), kCore,
            kEndpoint, &error));
        EXPECT_EQ(error, expected);
        expectSnapshot(process_.Snapshot(), false, kEndpoint, expected);
    }
    EXPECT_EQ(probe_.calls(), 0);
}

TEST_F(XrayProcessTest, LaunchWritesTheConfigurationAndStartsTheCoreInItsFolder) {
    const std::filesystem::path reportFile = file(L"report");
    const std::string text = CoreConfig({{"reportFile", PathText(reportFile)}});
    std::string error;
    ASSERT_TRUE(process_.Launch(text, kCore, kEndpoint, &error)) << error;

    const Json started = testing::WaitForReport(reportFile);
    EXPECT_EQ(started["commandLine"],
              "\"" + PathText(kCore) + "\" run -config \"" + PathText(configPath()) + "\"");
    EXPECT_EQ(started["cwd"], PathText(kCore.parent_path()));
    EXPECT_EQ(testing::ReadWholeFile(configPath()), text);
    expectSnapshot(process_.Snapshot(), true, kEndpoint, "");
}

TEST_F(XrayProcessTest, LaterExitIsRecordedAndRunsTheCallback) {
    const std::tuple<int, std::string, std::string> cases[] = {
        {1, "", "Xray exited with status 1."},
        {-1, "", "Xray exited with status 4294967295."},
        {0, "  lost the server\r\n", "lost the server"},
    };
    int calls = 0;
    for (const auto& [code, errorOutput, expected] : cases) {
        SCOPED_TRACE(expected);
        const std::filesystem::path trigger = file(L"exit-" + std::to_wstring(calls));
        launchRunning(process_, {{"exitWhenFileExists", PathText(trigger)},
                                 {"exitCode", code},
                                 {"stderr", errorOutput}});
        std::ofstream{trigger};
        ASSERT_TRUE(probe_.waitForCalls(++calls));
        expectSnapshot(process_.Snapshot(), false, "", expected);
    }

    // Ended from outside, as by the task manager.
    const DWORD killed = launchRunning(process_);
    testing::Kill(killed, 7);
    ASSERT_TRUE(probe_.waitForCalls(++calls));
    expectSnapshot(process_.Snapshot(), false, "", "Xray exited with status 7.");
}

TEST_F(XrayProcessTest, CallbackMayStopTheProcessFromTheWatchThread) {
    XrayStatusSnapshot seen;
    process_.SetUnexpectedExitCallback(probe_.callback([&] {
        seen = process_.Snapshot();
        process_.Stop();
    }));
    const std::filesystem::path trigger = file(L"exit");
    launchRunning(process_, {{"exitWhenFileExists", PathText(trigger)}, {"exitCode", 3}});
    std::ofstream{trigger};
    ASSERT_TRUE(probe_.waitForCalls(1));
    EXPECT_FALSE(seen.isRunning);
    EXPECT_EQ(seen.lastError, "Xray exited with status 3.");
    expectSnapshot(process_.Snapshot(), false, "", "");
}

TEST_F(XrayProcessTest, SecondLaunchReplacesTheFirstSilently) {
    const DWORD first = launchRunning(process_);
    const DWORD second = launchRunning(process_);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(IsGone(first));
    EXPECT_FALSE(IsGone(second));
    EXPECT_EQ(probe_.calls(), 0);
    expectSnapshot(process_.Snapshot(), true, kEndpoint, "");
}

TEST_F(XrayProcessTest, StopEndsTheCoreSilentlyAndKeepsThePaths) {
    const DWORD pid = launchRunning(process_);
    process_.Stop();
    EXPECT_TRUE(IsGone(pid));
    expectSnapshot(process_.Snapshot(), false, "", "");
    process_.Stop();
    EXPECT_EQ(probe_.calls(), 0);

    // Without a process, Stop only empties lastError.
    EXPECT_FALSE(process_.Launch(CoreConfig({{"exitAfterMs", 0}}), kCore, kEndpoint, nullptr));
    process_.Stop();
    expectSnapshot(process_.Snapshot(), false, kEndpoint, "");
}

TEST_F(XrayProcessTest, StopRacingTheCoresOwnEndLeavesOneConsistentOutcome) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::filesystem::path trigger = file(L"race-" + std::to_wstring(round));
        const int before = probe_.calls();
        const DWORD pid = launchRunning(process_, {{"exitWhenFileExists", PathText(trigger)}});
        std::ofstream{trigger};
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 4 * 5));
        process_.Stop();
        EXPECT_TRUE(IsGone(pid));
        // Either the stop came first and the end stays silent, or the watch came first: then its
        // callback has run once (Stop waits for it) and the end is recorded, unless the watch
        // was done before Stop began, which then empties it.
        const XrayStatusSnapshot snapshot = process_.Snapshot();
        EXPECT_FALSE(snapshot.isRunning);
        EXPECT_EQ(snapshot.localEndpoint, "");
        if (probe_.calls() == before) {
            EXPECT_EQ(snapshot.lastError, "");
        } else {
            EXPECT_EQ(probe_.calls(), before + 1);
            EXPECT_TRUE(snapshot.lastError.empty() ||
                        snapshot.lastError == "Xray exited with status 0.")
                << snapshot.lastError;
        }
    }
}

TEST_F(XrayProcessTest, DestroyingTheProcessStopsTheCore) {
    DWORD pid = 0;
    {
        XrayProcess process;
        process.SetUnexpectedExitCallback(probe_.callback());
        pid = launchRunning(process);
    }
    EXPECT_TRUE(IsGone(pid));
    EXPECT_EQ(probe_.calls(), 0);
}

TEST_F(XrayProcessTest, FloodingCoreNeitherStallsNorCrowdsOutItsExitReason) {
    // The report comes only after the flood: without draining, the core blocks on a full pipe.
    EXPECT_NE(launchRunning(process_, {{"floodMegabytes", 8}}), 0u);
    process_.Stop();

    const std::filesystem::path trigger = file(L"exit");
    launchRunning(process_, {{"floodMegabytes", 2},
                             {"exitWhenFileExists", PathText(trigger)},
                             {"exitCode", 1},
                             {"stderr", "final reason\n"}});
    std::ofstream{trigger};
    ASSERT_TRUE(probe_.waitForCalls(1));
    const std::string lastError = process_.Snapshot().lastError;
    EXPECT_LE(lastError.size(), OutputDrain::kKeptErrorBytes);
    EXPECT_GT(lastError.size(), OutputDrain::kKeptErrorBytes / 2);
    EXPECT_TRUE(lastError.ends_with("xxfinal reason"));
}

TEST_F(XrayProcessTest, FailedLaunchStopsTheEarlierCoreAndReportsWhy) {
    const std::filesystem::path notAProgram = file(L"not-a-program.exe");
    std::ofstream{notAProgram} << "text";
    const std::filesystem::path missing = file(L"missing/xray.exe");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {missing, "Xray runtime not found: " + PathText(missing) +
                      ". Rebuild the app bundle or set a manual Xray path in setup."},
        {notAProgram, "Unable to launch Xray. "},
    };
    for (const auto& [core, expected] : cases) {
        SCOPED_TRACE(expected);
        const DWORD earlier = launchRunning(process_);
        std::string error;
        EXPECT_FALSE(process_.Launch(CoreConfig(), core, kEndpoint, &error));
        // The system's reason follows; its text is Windows' own.
        EXPECT_EQ(error.substr(0, expected.size()), expected);
        EXPECT_TRUE(IsGone(earlier));
        EXPECT_FALSE(process_.Snapshot().isRunning);
    }
    EXPECT_EQ(probe_.calls(), 0);
}

}  // namespace
}  // namespace tamrel::host
