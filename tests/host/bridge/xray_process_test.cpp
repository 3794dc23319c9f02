#include "bridge/xray_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bridge/core_record.h"
#include "bridge/path_text.h"
#include "support/temp_folder.h"
// This platform's side of the tests (linux/ or win32/ beside this file, on the include path).
#include "xray_process_support.h"

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;
using testing::CoreConfig;
using testing::IsGone;
using testing::Json;
using testing::kCore;
using testing::ProcessId;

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

class XrayProcessTest : public ::testing::Test {
protected:
    XrayProcessTest() { process_.SetUnexpectedExitCallback(probe_.callback()); }

    std::filesystem::path file(const std::string& name) const { return folder_.path() / name; }
    std::filesystem::path configPath() const { return dataHome_.hostFolder() / "xray-client.json"; }

    // Launches a core that stays up (until `standIn` says otherwise) and gives its process id.
    ProcessId launchRunning(XrayProcess& process, Json standIn = Json::object()) {
        const std::filesystem::path reportFile = file("report-" + std::to_string(++launches_));
        standIn["reportFile"] = PathText(reportFile);
        std::string error;
        EXPECT_TRUE(process.Launch(CoreConfig(standIn), kCore, kEndpoint, &error)) << error;
        const Json started = testing::WaitForReport(reportFile);
        return started.is_object() ? started.value("pid", ProcessId{0}) : ProcessId{0};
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
    testing::HostDataHome dataHome_{folder_.path()};
    CallbackProbe probe_;
    int launches_ = 0;
    XrayProcess process_;  // last: ends before what its callback and core use
};

TEST_F(XrayProcessTest, ImmediateExitFailsWithTheTrimmedErrorOutput) {
    testing::WarmUpCore();
    const std::pair<Json, std::string> cases[] = {
        {"Failed to start: bad config\n", "Failed to start: bad config"},
        {"Failed to start: bad config\r\n", "Failed to start: bad config"},
        {" \tbad config \t\r\n", "bad config"},
        {"\nfirst\nsecond\r\n", "\nfirst\nsecond"},
        {"caf\u00e9\n", "caf\u00e9"},
        {"", "Xray exited immediately."},
        {" \r\n\t", "Xray exited immediately."},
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

    std::string error;
    EXPECT_FALSE(process_.Launch("{not json", kCore, kEndpoint, &error));
    // Xray says it on standard output; the status line gets the chain's last link.
    EXPECT_EQ(error.rfind("Xray could not start: invalid JSON", 0), 0u) << error;
    EXPECT_NE(error.back(), '\n');
    EXPECT_EQ(probe_.calls(), 0);
}

TEST_F(XrayProcessTest, LaunchWritesTheConfigurationAndStartsTheCoreInItsFolder) {
    const std::filesystem::path reportFile = file("report");
    const std::string text = CoreConfig({{"reportFile", PathText(reportFile)}});
    std::string error;
    ASSERT_TRUE(process_.Launch(text, kCore, kEndpoint, &error)) << error;

    const Json started = testing::WaitForReport(reportFile);
    EXPECT_EQ(started["arguments"], Json({"run", "-config", PathText(configPath())}));
    EXPECT_EQ(started["cwd"], PathText(kCore.parent_path()));
    EXPECT_EQ(testing::ReadWholeFile(configPath()), text);  // exactly the bytes given
    testing::ExpectPlatformLaunchDetails(started, configPath());
    expectSnapshot(process_.Snapshot(), true, kEndpoint, "");
}

// Links planted where the core writes its logs are replaced before it starts, so that it writes
// into files of its own and never into what the links lead to; a plain log keeps its lines.
TEST_F(XrayProcessTest, TheCoreWritesItsLogsIntoFilesOfItsOwn) {
    const std::filesystem::path folder = dataHome_.hostFolder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path errorLog = folder / "xray-error.log";
    const std::filesystem::path accessLog = folder / "xray-access.log";
    const std::filesystem::path victim = file("victim.txt");
    const std::filesystem::path otherVictim = file("other-victim.txt");
    const auto launch = [&] {
        Json config = Json::parse(CoreConfig({{"reportFile", PathText(file("report"))}}));
        config["log"] = {{"error", PathText(errorLog)}, {"access", PathText(accessLog)}};
        std::filesystem::remove(file("report"));
        std::string error;
        EXPECT_TRUE(process_.Launch(config.dump(), kCore, kEndpoint, &error)) << error;
        EXPECT_TRUE(testing::WaitForReport(file("report")).is_object());
    };
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard links" : "symbolic links");
        std::ofstream(victim, std::ios::binary | std::ios::trunc) << "the victim's";
        std::ofstream(otherVictim, std::ios::binary | std::ios::trunc) << "the other's";
        std::filesystem::remove(errorLog);
        std::filesystem::remove(accessLog);
        // The access log's symbolic link leads nowhere: the core would make a file there.
        if (!testing::PlantLink(victim, errorLog, hard) ||
            !testing::PlantLink(hard ? otherVictim : file("nowhere"), accessLog, hard)) {
            std::cout << "This system cannot plant such links; not tried.\n";
            continue;
        }
        launch();
        EXPECT_EQ(testing::ReadWholeFile(victim), "the victim's");
        EXPECT_EQ(testing::ReadWholeFile(otherVictim), "the other's");
        EXPECT_FALSE(std::filesystem::exists(file("nowhere")));
        for (const std::filesystem::path& log : {errorLog, accessLog}) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log)));
            EXPECT_EQ(std::filesystem::hard_link_count(log), 1u);
        }
        EXPECT_NE(testing::ReadWholeFile(errorLog).find("started"), std::string::npos);
    }

    // A second start keeps what the first one logged.
    launch();
    const std::string logged = testing::ReadWholeFile(errorLog);
    launch();
    EXPECT_EQ(testing::ReadWholeFile(errorLog).rfind(logged, 0), 0u);
    EXPECT_GT(testing::ReadWholeFile(errorLog).size(), logged.size());
}

// What stands where a log goes and cannot be replaced fails the start with a sentence that names
// it, before any core runs.
TEST_F(XrayProcessTest, ALogThatCannotBeReplacedFailsTheStart) {
    const std::filesystem::path errorLog = dataHome_.hostFolder() / "xray-error.log";
    std::filesystem::remove(errorLog);
    std::filesystem::create_directories(errorLog);
    const std::filesystem::path reportFile = file("report");
    std::string error;
    EXPECT_FALSE(process_.Launch(CoreConfig({{"reportFile", PathText(reportFile)}}), kCore,
                                 kEndpoint, &error));
    const std::string sentence = "Unable to prepare the local Xray log file " + PathText(errorLog);
    EXPECT_EQ(error.rfind(sentence + ": ", 0), 0u) << error;
    EXPECT_EQ(error.back(), '.');
    EXPECT_TRUE(std::filesystem::is_directory(errorLog));
    EXPECT_FALSE(process_.Snapshot().isRunning);
    EXPECT_FALSE(std::filesystem::exists(reportFile));
    // The host folder outlives the test where it cannot be moved.
    std::filesystem::remove(errorLog);
}

// The core gets what it reads, and none of Tamrel's own variables (the whitelist key is one)
// nor anything else of the session it has no use for.
TEST_F(XrayProcessTest, TheCoreGetsTheEnvironmentItNeedsWithoutTamrelsSecrets) {
    testing::ScopedEnvironment environment;
    environment.set("TAMREL_WHITELIST_KEY", "c2VjcmV0LWtleS1vZi10aGUtd2hpdGVsaXN0");
    environment.set("TAMREL_ACCOUNT_SERVICE", "https://account.example");
    environment.set("UNRELATED_API_TOKEN", "t0ken");
    environment.set("XRAY_LOCATION_ASSET", "assets");
    environment.set("GOMEMLIMIT", "512MiB");
    std::map<std::string, std::string> expected = {{"XRAY_LOCATION_ASSET", "assets"},
                                                   {"GOMEMLIMIT", "512MiB"}};
    for (const auto& [name, fallback] : testing::kVariablesACoreNeeds) {
        const std::string value = testing::ScopedEnvironment::current(name).value_or(fallback);
        environment.set(name, value);
        expected[testing::VariableKey(name)] = value;
    }

    const std::filesystem::path reportFile = file("report");
    std::string error;
    ASSERT_TRUE(process_.Launch(CoreConfig({{"reportFile", PathText(reportFile)}}), kCore,
                                kEndpoint, &error))
        << error;
    const Json started = testing::WaitForReport(reportFile);
    ASSERT_TRUE(started.is_object());

    std::map<std::string, std::string> seen;
    for (const std::string entry : started["environment"]) {
        const std::size_t equals = entry.find('=');
        seen[testing::VariableKey(entry.substr(0, equals))] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(seen[name], value) << name;
    }
    for (const auto& [name, value] : seen) {
        EXPECT_NE(name.rfind("TAMREL_", 0), 0u) << name;
        EXPECT_NE(name, "UNRELATED_API_TOKEN");
    }
}

TEST_F(XrayProcessTest, LaterExitIsRecordedAndRunsTheCallback) {
    const std::tuple<int, std::string, std::string> cases[] = {
        {1, "", "Xray exited with status 1."},
        {-1, "", "Xray exited with status " + std::string(testing::kMinusOneExitStatus) + "."},
        {0, "  lost the server\r\n", "lost the server"},
    };
    const std::optional<std::size_t> descriptors = testing::OpenDescriptorCount();
    int calls = 0;
    for (const auto& [code, errorOutput, expected] : cases) {
        SCOPED_TRACE(expected);
        const std::filesystem::path trigger = file("exit-" + std::to_string(calls));
        launchRunning(process_, {{"exitWhenFileExists", PathText(trigger)},
                                 {"exitCode", code},
                                 {"stderr", errorOutput}});
        std::ofstream{trigger};
        ASSERT_TRUE(probe_.waitForCalls(++calls));
        expectSnapshot(process_.Snapshot(), false, "", expected);
    }

    const ProcessId killed = launchRunning(process_);
    const int status = testing::EndFromOutside(killed);
    ASSERT_TRUE(probe_.waitForCalls(++calls));
    EXPECT_TRUE(IsGone(killed));  // reaped, no zombie
    expectSnapshot(process_.Snapshot(), false, "",
                   "Xray exited with status " + std::to_string(status) + ".");
    // The fired watch is released by the next Stop (the disconnect that follows).
    process_.Stop();
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors);
}

TEST_F(XrayProcessTest, CallbackMayCallBackIntoTheProcess) {
    XrayStatusSnapshot seen;
    process_.SetUnexpectedExitCallback(probe_.callback([&] {
        seen = process_.Snapshot();
        process_.Stop();
    }));
    const std::filesystem::path trigger = file("exit");
    launchRunning(process_, {{"exitWhenFileExists", PathText(trigger)}, {"exitCode", 3}});
    std::ofstream{trigger};
    ASSERT_TRUE(probe_.waitForCalls(1));
    EXPECT_FALSE(seen.isRunning);
    EXPECT_EQ(seen.lastError, "Xray exited with status 3.");
    // The Stop inside the callback, on the exit watch's thread, emptied it.
    expectSnapshot(process_.Snapshot(), false, "", "");
}

// While the core runs, its record names it, so a crashed host's successor can end it; a core
// that is stopped or ends on its own leaves no record.
TEST_F(XrayProcessTest, TheRunningCoreIsRecordedUntilItEnds) {
    const std::filesystem::path record = dataHome_.hostFolder() / kCoreRecordFileName;
    const ProcessId pid = launchRunning(process_);
    const std::optional<CoreRecord> recorded = ParseCoreRecord(testing::ReadWholeFile(record));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->id, static_cast<std::uint32_t>(pid));
    EXPECT_EQ(IdentifyProcess(recorded->id), recorded->identity);
    EXPECT_EQ(recorded->hostId, CurrentProcessId());
    process_.Stop();
    EXPECT_FALSE(std::filesystem::exists(record));

    const std::filesystem::path trigger = file("exit");
    launchRunning(process_, {{"exitWhenFileExists", PathText(trigger)}});
    EXPECT_TRUE(std::filesystem::exists(record));
    std::ofstream{trigger};
    ASSERT_TRUE(probe_.waitForCalls(1));
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(XrayProcessTest, SecondLaunchReplacesTheFirstSilently) {
    const ProcessId first = launchRunning(process_);
    const ProcessId second = launchRunning(process_);
    ASSERT_NE(first, ProcessId{0});
    ASSERT_NE(second, ProcessId{0});
    EXPECT_TRUE(IsGone(first));
    EXPECT_FALSE(IsGone(second));
    EXPECT_EQ(probe_.calls(), 0);
    expectSnapshot(process_.Snapshot(), true, kEndpoint, "");
}

TEST_F(XrayProcessTest, StopEndsTheCoreSilentlyAndKeepsThePaths) {
    const std::optional<std::size_t> descriptors = testing::OpenDescriptorCount();
    const ProcessId pid = launchRunning(process_);
    process_.Stop();
    EXPECT_TRUE(IsGone(pid));
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors);
    expectSnapshot(process_.Snapshot(), false, "", "");
    process_.Stop();
    expectSnapshot(process_.Snapshot(), false, "", "");
    EXPECT_EQ(probe_.calls(), 0);

    // Without a process, Stop only empties lastError.
    EXPECT_FALSE(process_.Launch(CoreConfig({{"exitAfterMs", 0}}), kCore, kEndpoint, nullptr));
    process_.Stop();
    expectSnapshot(process_.Snapshot(), false, kEndpoint, "");
}

TEST_F(XrayProcessTest, StopRacingTheCoresOwnEndLeavesOneConsistentOutcome) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::filesystem::path trigger = file("race-" + std::to_string(round));
        const int before = probe_.calls();
        const ProcessId pid = launchRunning(process_, {{"exitWhenFileExists", PathText(trigger)}});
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

TEST_F(XrayProcessTest, StopForcesACoreThatIgnoresSigtermWithinTheBound) {
    if (!testing::kCoreCanRefuseToStop) {
        GTEST_SKIP() << "this system's stop cannot be refused";
    }
    const ProcessId pid = launchRunning(process_, {{"ignoreSigterm", true}});
    const auto start = std::chrono::steady_clock::now();
    process_.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, XrayProcess::kStopWait + 2s);
    EXPECT_TRUE(IsGone(pid));
}

TEST_F(XrayProcessTest, DestroyingTheProcessStopsTheCore) {
    ProcessId pid = 0;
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
    const ProcessId flooding =
        launchRunning(process_, {{"floodMegabytes", testing::kLongFloodMegabytes}});
    EXPECT_NE(flooding, ProcessId{0});
    process_.Stop();
    EXPECT_TRUE(IsGone(flooding));

    const std::filesystem::path trigger = file("exit");
    launchRunning(process_, {{"floodMegabytes", testing::kShortFloodMegabytes},
                             {"exitWhenFileExists", PathText(trigger)},
                             {"exitCode", 1},
                             {"stderr", "final reason\n"}});
    std::ofstream{trigger};
    ASSERT_TRUE(probe_.waitForCalls(1));
    // The status line gets a few hundred bytes of it, the debug pass the kept tail.
    const std::string lastError = process_.Snapshot().lastError;
    EXPECT_LE(lastError.size(), kShownReasonBytes);
    EXPECT_TRUE(lastError.starts_with("xx")) << lastError.substr(0, 40);
    const std::string kept = process_.LastOutput().standardError;
    EXPECT_LE(kept.size(), OutputDrain::kKeptErrorBytes);
    EXPECT_GT(kept.size(), OutputDrain::kKeptErrorBytes / 2);
    EXPECT_TRUE(kept.ends_with("xxfinal reason\n"))
        << kept.substr(kept.size() - std::min<std::size_t>(kept.size(), 40));
}

TEST_F(XrayProcessTest, FailedLaunchStopsTheEarlierCoreAndReportsWhy) {
    const std::filesystem::path missing = file("missing") / "xray";
    const testing::RefusedProgram refused = testing::MakeRefusedProgram(folder_.path());
    struct Case {
        std::filesystem::path core;
        std::optional<std::filesystem::path> dataHome;
        std::string error;
        bool systemTextFollows = false;
    };
    std::vector<Case> cases = {
        {missing, std::nullopt,
         "Xray runtime not found: " + PathText(missing) +
             ". Rebuild the app bundle or set a manual Xray path in setup."},
        {refused.path, std::nullopt, refused.error, refused.systemTextFollows},
    };
    if (testing::HostDataHome::kMovable) {
        // A data folder that cannot be made: a file stands where it would go.
        std::ofstream{file("regular-file")};
        cases.push_back(
            {kCore, file("regular-file"), "Unable to write the local Xray config file."});
    }
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.error);
        const ProcessId earlier = launchRunning(process_);
        std::optional<testing::HostDataHome> dataHome;
        if (failing.dataHome) {
            dataHome.emplace(*failing.dataHome);
        }
        std::string error;
        EXPECT_FALSE(process_.Launch(CoreConfig(), failing.core, kEndpoint, &error));
        if (failing.systemTextFollows) {
            EXPECT_EQ(error.substr(0, failing.error.size()), failing.error) << error;
        } else {
            EXPECT_EQ(error, failing.error);
        }
        EXPECT_TRUE(IsGone(earlier));
        expectSnapshot(process_.Snapshot(), false, "", "");
    }
    EXPECT_EQ(probe_.calls(), 0);
}

TEST_F(XrayProcessTest, EmptyConfigurationChangesNothing) {
    const ProcessId running = launchRunning(process_);
    std::string error;
    EXPECT_FALSE(process_.Launch("", kCore, "other:1", &error));
    EXPECT_EQ(error, "Missing Xray launch arguments.");
    EXPECT_FALSE(IsGone(running));
    expectSnapshot(process_.Snapshot(), true, kEndpoint, "");
}

TEST(TrimProcessOutputTest, TrimsLineEndsAtTheEndAndOnlyBlanksAtTheStart) {
    const std::pair<std::string, std::string> cases[] = {
        {"reason\r\n", "reason"},
        {" \t reason \t\r\n ", "reason"},
        {"\r\nreason", "\r\nreason"},
        {"a\nb\n", "a\nb"},
        {" \r\n\t ", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TrimProcessOutput(text), expected) << text;
    }
}

TEST(OutputTailTest, KeepsTheLastBytesFromACharacterBoundary) {
    const std::string e = "\u00e9";  // two bytes
    struct Case {
        std::vector<std::string> appends;
        std::string expected;
    };
    const Case cases[] = {
        {{"ab", "c"}, "abc"},      {{"ab", "cdef"}, "def"},
        {{"abcdefgh"}, "fgh"},     {{"a" + e + e}, e},  // cut through the first é
        {{"a", e, e, e, e, e}, e},                      // the same, cut while appending
        {{e + "b"}, e + "b"},
    };
    for (const Case& test : cases) {
        OutputTail tail(3);
        for (const std::string& bytes : test.appends) {
            tail.Append(bytes);
        }
        EXPECT_EQ(tail.Take(), test.expected);
        EXPECT_EQ(tail.Take(), "");
    }
}

}  // namespace
}  // namespace tamrel::host
