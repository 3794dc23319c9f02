#include "bridge/xray_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

const std::filesystem::path kCore = TAMREL_STAND_IN_XRAY;
constexpr const char* kEndpoint = "127.0.0.1:10808";
// Only a safety net for a test that would otherwise hang.
constexpr auto kPatience = 30s;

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
        return changed_.wait_for(guard, kPatience, [&] { return calls_ >= calls; });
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

// True once the process has ended and been reaped (a zombie still counts as there).
bool IsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Descriptors open in this process, to see that none is left behind.
std::size_t OpenDescriptors() {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

mode_t Permissions(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class XrayProcessTest : public ::testing::Test {
protected:
    XrayProcessTest() {
        environment_.set("XDG_DATA_HOME", folder_.path().string());
        process_.SetUnexpectedExitCallback(probe_.callback());
    }

    // A configuration the stand-in core accepts, with its test switches.
    static std::string config(const Json& standIn = Json::object()) {
        const Json inbound = {{"listen", "127.0.0.1"}, {"port", 0}, {"protocol", "socks"}};
        return Json{{"inbounds", {inbound, inbound}}, {"standIn", standIn}}.dump();
    }

    std::filesystem::path file(const std::string& name) const { return folder_.path() / name; }
    std::filesystem::path configPath() const {
        return folder_.path() / "Tamrel" / "xray-client.json";
    }

    // The stand-in's report, written once it is up (after any flood).
    static Json report(const std::filesystem::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        const std::string text = ReadFile(path);
        return text.empty() ? Json() : Json::parse(text);
    }

    // Launches a core that stays up until `trigger` exists, and gives its pid.
    pid_t launchRunning(XrayProcess& process, Json standIn = Json::object()) {
        const std::filesystem::path reportFile = file("report-" + std::to_string(++launches_));
        standIn["reportFile"] = reportFile.string();
        std::string error;
        EXPECT_TRUE(process.Launch(config(standIn), kCore, kEndpoint, &error)) << error;
        const Json started = report(reportFile);
        return started.is_object() ? started.value("pid", 0) : 0;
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
    testing::ScopedEnvironment environment_;
    CallbackProbe probe_;
    int launches_ = 0;
    XrayProcess process_;  // last: ends before what its callback and core use
};

TEST_F(XrayProcessTest, ImmediateExitFailsWithTheTrimmedErrorOutput) {
    const std::pair<Json, std::string> cases[] = {
        {"Failed to start: bad config\n", "Failed to start: bad config"},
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
        EXPECT_FALSE(
            process_.Launch(config({{"exitAfterMs", 0}, {"exitCode", 23}, {"stderr", errorOutput}}),
                            kCore, kEndpoint, &error));
        EXPECT_EQ(error, expected);
        expectSnapshot(process_.Snapshot(), false, kEndpoint, expected);
    }

    std::string error;
    EXPECT_FALSE(process_.Launch("{not json", kCore, kEndpoint, &error));
    EXPECT_EQ(error.rfind("Failed to start: invalid JSON", 0), 0u) << error;
    EXPECT_NE(error.back(), '\n');
    EXPECT_EQ(probe_.calls(), 0);
}

TEST_F(XrayProcessTest, LaunchStartsTheCoreInItsFolderWithOnlyItsStandardDescriptors) {
    const std::filesystem::path reportFile = file("report");
    const std::string text = config({{"reportFile", reportFile.string()}});
    std::string error;
    ASSERT_TRUE(process_.Launch(text, kCore, kEndpoint, &error)) << error;

    const Json started = report(reportFile);
    EXPECT_EQ(started["arguments"], Json({"run", "-config", configPath().string()}));
    EXPECT_EQ(started["cwd"], kCore.parent_path().string());
    EXPECT_EQ(started["fds"], Json({0, 1, 2}));
    expectSnapshot(process_.Snapshot(), true, kEndpoint, "");

    // The configuration holds the account's keys: exactly the bytes given, owner-only.
    EXPECT_EQ(ReadFile(configPath()), text);
    EXPECT_EQ(Permissions(configPath()), 0600u);
    EXPECT_EQ(Permissions(configPath().parent_path()), 0700u);
}

TEST_F(XrayProcessTest, LaterExitIsRecordedAndRunsTheCallback) {
    const std::tuple<int, std::string, std::string> cases[] = {
        {1, "", "Xray exited with status 1."},
        {0, "  lost the server\r\n", "lost the server"},
    };
    const std::size_t descriptors = OpenDescriptors();
    int calls = 0;
    for (const auto& [code, errorOutput, expected] : cases) {
        SCOPED_TRACE(expected);
        const std::filesystem::path trigger = file("exit-" + std::to_string(calls));
        launchRunning(process_, {{"exitWhenFileExists", trigger.string()},
                                 {"exitCode", code},
                                 {"stderr", errorOutput}});
        std::ofstream{trigger};
        ASSERT_TRUE(probe_.waitForCalls(++calls));
        expectSnapshot(process_.Snapshot(), false, "", expected);
    }

    // Killed from outside, as by the out-of-memory killer: the shell's 128 + signal number.
    const pid_t killed = launchRunning(process_);
    ::kill(killed, SIGKILL);
    ASSERT_TRUE(probe_.waitForCalls(++calls));
    EXPECT_TRUE(IsGone(killed));  // reaped, no zombie
    expectSnapshot(process_.Snapshot(), false, "", "Xray exited with status 137.");
    // The fired watch is released by the next Stop (the disconnect that follows).
    process_.Stop();
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(XrayProcessTest, CallbackMayCallBackIntoTheProcess) {
    XrayStatusSnapshot seen;
    process_.SetUnexpectedExitCallback(probe_.callback([&] {
        seen = process_.Snapshot();
        process_.Stop();
    }));
    const std::filesystem::path trigger = file("exit");
    launchRunning(process_, {{"exitWhenFileExists", trigger.string()}, {"exitCode", 3}});
    std::ofstream{trigger};
    ASSERT_TRUE(probe_.waitForCalls(1));
    EXPECT_FALSE(seen.isRunning);
    EXPECT_EQ(seen.lastError, "Xray exited with status 3.");
    // The Stop inside the callback emptied it.
    expectSnapshot(process_.Snapshot(), false, "", "");
}

TEST_F(XrayProcessTest, SecondLaunchReplacesTheFirstSilently) {
    const pid_t first = launchRunning(process_);
    const pid_t second = launchRunning(process_);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_TRUE(IsGone(first));
    EXPECT_FALSE(IsGone(second));
    EXPECT_EQ(probe_.calls(), 0);
    expectSnapshot(process_.Snapshot(), true, kEndpoint, "");
}

TEST_F(XrayProcessTest, StopEndsTheCoreSilentlyAndKeepsThePaths) {
    const std::size_t descriptors = OpenDescriptors();
    const pid_t pid = launchRunning(process_);
    process_.Stop();
    EXPECT_TRUE(IsGone(pid));
    EXPECT_EQ(OpenDescriptors(), descriptors);
    expectSnapshot(process_.Snapshot(), false, "", "");
    process_.Stop();
    expectSnapshot(process_.Snapshot(), false, "", "");
    EXPECT_EQ(probe_.calls(), 0);

    // Without a process, Stop only empties lastError.
    EXPECT_FALSE(process_.Launch(config({{"exitAfterMs", 0}}), kCore, kEndpoint, nullptr));
    process_.Stop();
    expectSnapshot(process_.Snapshot(), false, kEndpoint, "");
}

TEST_F(XrayProcessTest, StopForcesACoreThatIgnoresSigtermWithinTheBound) {
    const pid_t pid = launchRunning(process_, {{"ignoreSigterm", true}});
    const auto start = std::chrono::steady_clock::now();
    process_.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, XrayProcess::kStopWait + 2s);
    EXPECT_TRUE(IsGone(pid));
}

TEST_F(XrayProcessTest, DestroyingTheProcessStopsTheCore) {
    pid_t pid = 0;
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
    const pid_t flooding = launchRunning(process_, {{"floodMegabytes", 32}});
    EXPECT_NE(flooding, 0);
    process_.Stop();
    EXPECT_TRUE(IsGone(flooding));

    const std::filesystem::path trigger = file("exit");
    launchRunning(process_, {{"floodMegabytes", 4},
                             {"exitWhenFileExists", trigger.string()},
                             {"exitCode", 1},
                             {"stderr", "final reason\n"}});
    std::ofstream{trigger};
    ASSERT_TRUE(probe_.waitForCalls(1));
    const std::string lastError = process_.Snapshot().lastError;
    EXPECT_LE(lastError.size(), OutputDrain::kKeptErrorBytes);
    EXPECT_GT(lastError.size(), OutputDrain::kKeptErrorBytes / 2);
    EXPECT_TRUE(lastError.ends_with("xxfinal reason")) << lastError.substr(lastError.size() - 40);
}

TEST_F(XrayProcessTest, FailedLaunchStopsTheEarlierCoreAndReportsWhy) {
    const std::filesystem::path notExecutable = file("not-executable");
    std::ofstream{notExecutable} << "#!/bin/sh\n";
    std::ofstream{file("regular-file")};
    const std::filesystem::path missing = file("missing/xray");
    struct Case {
        std::filesystem::path core;
        std::optional<std::string> dataHome;
        std::string error;
    };
    const Case cases[] = {
        {missing, std::nullopt,
         "Xray runtime not found: " + missing.string() +
             ". Rebuild the app bundle or set a manual Xray path in setup."},
        {notExecutable, std::nullopt, "Unable to launch Xray. Permission denied"},
        {kCore, file("regular-file").string(), "Unable to write the local Xray config file."},
    };
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.error);
        const pid_t earlier = launchRunning(process_);
        testing::ScopedEnvironment environment;
        if (failing.dataHome) {
            environment.set("XDG_DATA_HOME", failing.dataHome);
        }
        std::string error;
        EXPECT_FALSE(process_.Launch(config(), failing.core, kEndpoint, &error));
        EXPECT_EQ(error, failing.error);
        EXPECT_TRUE(IsGone(earlier));
        expectSnapshot(process_.Snapshot(), false, "", "");
    }
    EXPECT_EQ(probe_.calls(), 0);
}

TEST_F(XrayProcessTest, EmptyConfigurationChangesNothing) {
    const pid_t running = launchRunning(process_);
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
