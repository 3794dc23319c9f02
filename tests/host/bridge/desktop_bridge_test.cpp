#include "bridge/desktop_bridge.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "support/fake_proxy_backend.h"
#include "support/free_port.h"
#include "support/scoped_environment.h"
#include "support/stand_in_core.h"
#include "support/task_queue.h"
#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;
using engine::ChannelList;
using engine::ChannelMap;
using engine::ChannelValue;
using Json = nlohmann::json;
using testing::FakeBackend;
using testing::FakePlatform;

const std::string kCore = TAMREL_STAND_IN_XRAY;
// The setting expected whenever no tunnel is in force. Tests compare the whole list, so a restore
// that brought back only the address would fail.
const ProxySettings kUserSetting = {{"flags", "5"}, {"proxy_server", "http=user:8080"}};

// The split entry the tests' cores open: a port free when the test binary starts.
const int kEntryPort = testing::FreeLoopbackPort();
const std::string kEndpoint = "127.0.0.1:" + std::to_string(kEntryPort);

// A configuration whose first (split) entry listens on kEndpoint, the second on any port.
std::string coreConfig(const Json& standIn = Json::object()) {
    const Json split = {{"listen", "127.0.0.1"}, {"port", kEntryPort}, {"protocol", "socks"}};
    const Json full = {{"listen", "127.0.0.1"}, {"port", 0}, {"protocol", "socks"}};
    return Json{{"inbounds", {split, full}}, {"standIn", standIn}}.dump();
}

ChannelMap connectArguments(const std::string& configJson, ChannelValue binaryPath = kCore,
                            const std::string& endpoint = kEndpoint) {
    return {{"binaryPath", std::move(binaryPath)},
            {"configJson", configJson},
            {"localEndpoint", endpoint},
            {"whitelistPayloadSha256", "ab"},
            {"useFullAccess", false}};
}

// Whether a restore waits for the next log-in; set from the test's and the exit watch's threads.
class FakeLoginRestore final : public LoginRestore {
public:
    // The flag must outlive this object: tests still read it after the bridge that owns the fake
    // is gone.
    explicit FakeLoginRestore(std::atomic<bool>& registered) : registered_(registered) {}
    bool Register(std::string*) override {
        registered_ = true;
        return true;
    }
    void Unregister() override { registered_ = false; }

private:
    std::atomic<bool>& registered_;
};

// Calls go through the real channel bytes; replies come through a queue the test runs, as the
// event loop would.
class DesktopBridgeTest : public ::testing::Test {
protected:
    // XDG_DATA_HOME leads the host to the same Tamrel folder that createBridge() gives to
    // SystemProxy, so logs and state file lie together. PATH names a folder that is not created,
    // so a search for xray finds nothing. Both must be set before the bridge exists.
    DesktopBridgeTest() {
        environment_.set("XDG_DATA_HOME", folder_.path().string());
        environment_.set("PATH", (folder_.path() / "empty-path").string());
        createBridge();
    }
    // The bridge goes while the platform and the flag its parts refer to still exist.
    ~DesktopBridgeTest() override { bridge_.reset(); }

    void createBridge() {
        bridge_ = std::make_unique<DesktopBridge>(
            std::make_unique<SystemProxy>(std::make_unique<FakeBackend>(platform_),
                                          folder_.path() / "Tamrel"),
            std::make_unique<XrayProcess>(),
            std::make_unique<FakeLoginRestore>(loginRestoreRegistered_),
            [this](std::function<void()> task) { loop_.Post(std::move(task)); }, readinessLimit_);
        bridge_->SetStatusPush([this](ChannelMap status) { pushed_.emplace_back(status); });
        channel_.setAsyncMethodCallHandler(
            [this](const engine::MethodCall& call, engine::MethodChannel::Responder reply) {
                bridge_->HandleChannelCall(call, std::move(reply));
            });
    }

    // Sends a call; its reply lands in the optional once the loop has run far enough.
    std::shared_ptr<std::optional<engine::MethodReply>> send(const std::string& method,
                                                             ChannelValue arguments = {}) {
        auto reply = std::make_shared<std::optional<engine::MethodReply>>();
        caller_.invokeMethod(method, std::move(arguments),
                             [reply](engine::MethodReply r) { *reply = std::move(r); });
        return reply;
    }

    engine::MethodReply await(const std::shared_ptr<std::optional<engine::MethodReply>>& reply) {
        EXPECT_TRUE(loop_.RunUntil([&] { return reply->has_value(); }, 30s));
        return *reply ? std::move(**reply) : engine::MethodReply(engine::MethodNotImplemented{});
    }

    engine::MethodReply call(const std::string& method, ChannelValue arguments = {}) {
        return await(send(method, std::move(arguments)));
    }

    ChannelMap status(const std::string& method, ChannelValue arguments = {}) {
        engine::MethodReply reply = call(method, std::move(arguments));
        const auto* success = std::get_if<engine::MethodSuccess>(&reply);
        if (success == nullptr || success->result.as<ChannelMap>() == nullptr) {
            const auto* failure = std::get_if<engine::MethodError>(&reply);
            ADD_FAILURE() << method << " did not reply with a status map: "
                          << (failure != nullptr
                                  ? failure->code + " " + failure->message.value_or("")
                                  : std::string("no error"));
            return {};
        }
        return *success->result.as<ChannelMap>();
    }

    // A reply that is no error gives a placeholder text, so the caller's comparison fails with a
    // readable message.
    std::string errorCode(const engine::MethodReply& reply) {
        const auto* failure = std::get_if<engine::MethodError>(&reply);
        return failure != nullptr ? failure->code : "<no error>";
    }

    // Present while a saved user setting still has to be put back, so its absence is the sign of a
    // finished restore.
    std::filesystem::path stateFile() const {
        return folder_.path() / "Tamrel" / "system-proxy-state.txt";
    }

    testing::TempFolder folder_;
    testing::ScopedEnvironment environment_;
    FakePlatform platform_;
    testing::TaskQueue loop_;
    std::chrono::milliseconds readinessLimit_ = kReadinessLimit;
    engine::BinaryMessenger messenger_{[this](std::function<void()> task) {
        loop_.Post(std::move(task));
    }};
    engine::MethodChannel channel_{messenger_, std::string(kXrayChannelName)};
    engine::MethodChannel caller_{messenger_, std::string(kXrayChannelName)};
    std::atomic<bool> loginRestoreRegistered_ = false;
    // The statuses the bridge told without being asked, on the loop's thread.
    std::vector<ChannelValue> pushed_;
    std::unique_ptr<DesktopBridge> bridge_;
};

TEST_F(DesktopBridgeTest, ConnectStartsXrayAndSwitchesTheProxyDisconnectUndoesBoth) {
    const ChannelMap connected =
        status("connect",
               connectArguments(coreConfig(), kCore, "127.0.0.1:0" + std::to_string(kEntryPort)));
    const ChannelValue running(connected);
    EXPECT_EQ(*running.find("isRunning"), ChannelValue(true));
    EXPECT_EQ(*running.find("localEndpoint"), ChannelValue(kEndpoint));
    EXPECT_EQ(*running.find("binaryPath"), ChannelValue(kCore));
    EXPECT_EQ(running.find("lastError"), nullptr);
    EXPECT_EQ(platform_.Current().back().value, "socks=" + kEndpoint);
    EXPECT_TRUE(std::filesystem::exists(stateFile()));
    EXPECT_TRUE(loginRestoreRegistered_);

    const ChannelValue stopped(status("disconnect"));
    EXPECT_EQ(*stopped.find("isRunning"), ChannelValue(false));
    EXPECT_NE(stopped.find("binaryPath"), nullptr);
    EXPECT_NE(stopped.find("configPath"), nullptr);
    EXPECT_EQ(stopped.find("localEndpoint"), nullptr);
    EXPECT_EQ(stopped.find("lastError"), nullptr);
    EXPECT_EQ(platform_.Current(), kUserSetting);
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
    EXPECT_FALSE(loginRestoreRegistered_);
}

TEST_F(DesktopBridgeTest, RefusesIncompleteArgumentsAndStartsNothing) {
    const ChannelValue cases[] = {
        ChannelValue(),
        ChannelValue(ChannelList{"connect"}),
        ChannelValue(ChannelMap{{"localEndpoint", "127.0.0.1:10808"}}),
        ChannelValue(connectArguments("")),
        ChannelValue(
            ChannelMap{{"configJson", std::int32_t{1}}, {"localEndpoint", "127.0.0.1:10808"}}),
        ChannelValue(connectArguments(coreConfig(), kCore, ":10808")),
        ChannelValue(connectArguments(coreConfig(), kCore, "127.0.0.1:")),
        ChannelValue(connectArguments(coreConfig(), kCore, "127.0.0.1:0")),
        ChannelValue(connectArguments(coreConfig(), kCore, "127.0.0.1")),
    };
    for (const ChannelValue& arguments : cases) {
        const engine::MethodReply reply = call("connect", arguments);
        EXPECT_EQ(errorCode(reply), "XRAY_INVALID_ARGUMENTS");
        EXPECT_EQ(std::get<engine::MethodError>(reply).message, "Missing Xray launch arguments.");
    }
    EXPECT_EQ(platform_.Writes(), 0);
    EXPECT_EQ(ChannelValue(status("sessionStatus")),
              ChannelValue(ChannelMap{{"isRunning", false}}));
}

TEST_F(DesktopBridgeTest, AnswersOnlyTheMethodsItKnows) {
    for (const char* method : {"Connect", "status", "DiagnosticLogs", ""}) {
        EXPECT_TRUE(std::holds_alternative<engine::MethodNotImplemented>(call(method))) << method;
    }
    // Nothing running and no state file: disconnect changes nothing.
    EXPECT_EQ(ChannelValue(status("disconnect")), ChannelValue(ChannelMap{{"isRunning", false}}));
    EXPECT_EQ(platform_.Writes(), 0);
}

TEST_F(DesktopBridgeTest, DiagnosticLogsGiveTheEndsOfTheLogsTheCoreWrote) {
    // Before the core ever ran there is nothing to give.
    EXPECT_EQ(ChannelValue(status("diagnosticLogs")), ChannelValue(ChannelMap{}));

    const auto numberedLines = [](int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i) {
            text += "line " + std::to_string(i) + "\n";
        }
        return text;
    };
    // An ofstream creates no folder, so the writes below rely on Tamrel existing by now.
    const std::filesystem::path data = folder_.path() / "Tamrel";
    // The error log gives its last 200 lines, so of 201 the first is dropped. The access log does
    // not exist yet and has no entry, not an empty one. The temporary stream closes at the end of
    // the statement, before the next call reads the file.
    std::ofstream(data / "xray-error.log", std::ios::binary) << numberedLines(1, 201);
    EXPECT_EQ(ChannelValue(status("diagnosticLogs")),
              ChannelValue(ChannelMap{{"xray-error.log", numberedLines(2, 201)}}));

    std::ofstream(data / "xray-access.log", std::ios::binary) << numberedLines(1, 50);
    const ChannelValue both(status("diagnosticLogs"));
    ASSERT_NE(both.find("xray-access.log"), nullptr);
    EXPECT_EQ(*both.find("xray-access.log"), ChannelValue(numberedLines(1, 50)));
    std::ofstream(data / "xray-access.log", std::ios::binary | std::ios::app) << "line 51\n";
    EXPECT_EQ(*ChannelValue(status("diagnosticLogs")).find("xray-access.log"),
              ChannelValue(numberedLines(2, 51)));
}

TEST_F(DesktopBridgeTest, ABinaryPathThatIsNoTextMeansSearchForXray) {
    const engine::MethodReply reply =
        call("connect", connectArguments(coreConfig(), std::int32_t{7}));
    EXPECT_EQ(errorCode(reply), "XRAY_LAUNCH_FAILED");
    EXPECT_NE(std::get<engine::MethodError>(reply).message->find("xray"), std::string::npos);
    EXPECT_EQ(platform_.Writes(), 0);
}

TEST_F(DesktopBridgeTest, AFailedProxySwitchLeavesNoXrayRunning) {
    platform_.refuseWrite = [](const ProxySettings& settings) {
        return settings.back().value.starts_with("socks=");
    };
    const engine::MethodReply reply = call("connect", connectArguments(coreConfig()));
    EXPECT_EQ(errorCode(reply), "XRAY_SYSTEM_PROXY_FAILED");
    EXPECT_EQ(*ChannelValue(status("sessionStatus")).find("isRunning"), ChannelValue(false));
    EXPECT_EQ(platform_.Current(), kUserSetting);
    EXPECT_FALSE(loginRestoreRegistered_);
}

// A restore that fails keeps the saved setting, and with it the restore at the next log-in.
TEST_F(DesktopBridgeTest, AFailedRestoreKeepsTheRestoreAtLogIn) {
    status("connect", connectArguments(coreConfig()));
    platform_.refuseWrite = [](const ProxySettings&) {
        return true;
    };
    status("disconnect");
    EXPECT_TRUE(std::filesystem::exists(stateFile()));
    EXPECT_TRUE(loginRestoreRegistered_);

    platform_.refuseWrite = [](const ProxySettings&) {
        return false;
    };
    bridge_.reset();
    EXPECT_EQ(platform_.Current(), kUserSetting);
    EXPECT_FALSE(loginRestoreRegistered_);
}

TEST_F(DesktopBridgeTest, XrayEndingOnItsOwnPutsTheUsersProxyBack) {
    const std::filesystem::path trigger = folder_.path() / "stop-now";
    status("connect", connectArguments(
                          coreConfig({{"exitWhenFileExists", trigger.string()}, {"exitCode", 1}})));
    EXPECT_EQ(platform_.Current().back().value, "socks=" + kEndpoint);
    std::ofstream(trigger) << "";

    // The exit watch restores, then takes back the restore at log-in.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while ((std::filesystem::exists(stateFile()) || loginRestoreRegistered_) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
    EXPECT_EQ(platform_.Current(), kUserSetting);
    EXPECT_FALSE(loginRestoreRegistered_);
    // Told at once, with what a status poll would say.
    ASSERT_TRUE(loop_.RunUntil([&] { return !pushed_.empty(); }, 5s));
    const ChannelValue ended(status("sessionStatus"));
    EXPECT_EQ(*ended.find("isRunning"), ChannelValue(false));
    EXPECT_EQ(*ended.find("lastError"), ChannelValue("Xray exited with status 1."));
    EXPECT_EQ(pushed_, std::vector<ChannelValue>{ended});
}

TEST_F(DesktopBridgeTest, CreationRestoresALeftoverSettingAndDestructionEndsTheTunnel) {
    status("connect", connectArguments(coreConfig()));
    // As after a crash: the state file is there and the tunnel's setting in force.
    const std::string leftover = [&] {
        std::ifstream file(stateFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    bridge_.reset();
    EXPECT_EQ(platform_.Current(), kUserSetting);

    platform_.current = {{"flags", "3"}, {"proxy_server", "socks=" + kEndpoint}};
    std::ofstream(stateFile(), std::ios::binary) << leftover;
    createBridge();
    EXPECT_EQ(platform_.Current(), kUserSetting);
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
}

TEST_F(DesktopBridgeTest, SwitchesTheProxyOnlyOnceTheSplitEntryAccepts) {
    const std::filesystem::path report = folder_.path() / "report.json";
    const auto connected = send(
        "connect",
        connectArguments(coreConfig({{"listenAfterMs", 1500}, {"reportFile", report.string()}})));
    // The call returned before the core listens: the caller's loop is free meanwhile.
    EXPECT_FALSE(connected->has_value());
    EXPECT_EQ(platform_.Writes(), 0);
    const engine::MethodReply reply = await(connected);
    ASSERT_TRUE(std::holds_alternative<engine::MethodSuccess>(reply)) << errorCode(reply);
    EXPECT_EQ(platform_.Current().back().value, "socks=" + kEndpoint);

    // The core writes its report just after it listens: maybe after the switch.
    const Json listened = testing::WaitForReport(report);
    ASSERT_TRUE(listened.is_object());
    const auto listenedAt = std::chrono::steady_clock::time_point(
        std::chrono::nanoseconds(listened.at("listenedAtNs").get<std::int64_t>()));
    EXPECT_GE(platform_.LastWriteAt(), listenedAt);
}

#ifndef _WIN32
// A core that ignores SIGTERM is waited for through its whole grace time, on the bridge's thread:
// the caller's thread is free at once, and the user's proxy is back before the core goes.
TEST_F(DesktopBridgeTest, DisconnectFromAStuckCoreLeavesTheCallerFreeAndRestoresFirst) {
    const std::filesystem::path report = folder_.path() / "stuck.json";
    status("connect", connectArguments(
                          coreConfig({{"ignoreSigterm", true}, {"reportFile", report.string()}})));
    const Json core = testing::WaitForReport(report);
    ASSERT_TRUE(core.is_object());
    const auto pid = static_cast<pid_t>(core.at("pid").get<int>());

    const auto disconnected = send("disconnect");
    EXPECT_FALSE(disconnected->has_value());
    EXPECT_EQ(::kill(pid, 0), 0) << "the core ended before the call returned";
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (platform_.Current() != kUserSetting && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(platform_.Current(), kUserSetting);
    EXPECT_EQ(::kill(pid, 0), 0) << "restored only once the core had gone";
    const ChannelValue stopped(std::get<engine::MethodSuccess>(await(disconnected)).result);
    EXPECT_EQ(*stopped.find("isRunning"), ChannelValue(false));
}
#endif

TEST_F(DesktopBridgeTest, ACoreThatNeverListensIsNeverConnected) {
    bridge_.reset();
    readinessLimit_ = 1s;
    createBridge();
    const engine::MethodReply reply =
        call("connect", connectArguments(coreConfig({{"neverListen", true}})));
    ASSERT_EQ(errorCode(reply), "XRAY_LAUNCH_FAILED");
    const std::string message = std::get<engine::MethodError>(reply).message.value_or("");
    EXPECT_NE(message.find("did not open its local entry " + kEndpoint), std::string::npos)
        << message;
    const ChannelValue after(status("sessionStatus"));
    EXPECT_EQ(*after.find("isRunning"), ChannelValue(false));
    EXPECT_EQ(*after.find("lastError"), ChannelValue(message));
    EXPECT_EQ(platform_.Writes(), 0);
    EXPECT_FALSE(loginRestoreRegistered_);
}

TEST_F(DesktopBridgeTest, DisconnectEndsAConnectThatStillWaits) {
    const auto connecting = send("connect", connectArguments(coreConfig({{"neverListen", true}})));
    std::this_thread::sleep_for(500ms);
    const auto disconnected = send("disconnect");
    EXPECT_EQ(errorCode(await(connecting)), "XRAY_CONNECT_CANCELLED");
    const engine::MethodReply stopped = await(disconnected);
    ASSERT_TRUE(std::holds_alternative<engine::MethodSuccess>(stopped));
    EXPECT_EQ(*std::get<engine::MethodSuccess>(stopped).result.find("isRunning"),
              ChannelValue(false));
    EXPECT_EQ(platform_.Writes(), 0);
}

TEST_F(DesktopBridgeTest, AStartFailurePrintedOnStandardOutputIsTheReason) {
    const engine::MethodReply reply = call("connect", connectArguments("{ not json"));
    ASSERT_EQ(errorCode(reply), "XRAY_LAUNCH_FAILED");
    const std::string message = std::get<engine::MethodError>(reply).message.value_or("");
    EXPECT_TRUE(message.starts_with("Xray could not start: ")) << message;
    EXPECT_EQ(*ChannelValue(status("sessionStatus")).find("lastError"), ChannelValue(message));
    // The whole of what the core printed stays for the debug pass.
    const ChannelValue logs(status("diagnosticLogs"));
    ASSERT_NE(logs.find("xray-stdout"), nullptr);
    EXPECT_NE(logs.find("xray-stdout")->as<std::string>()->find("Failed to start: "),
              std::string::npos);
}

// A program already listening on either entry's port is found before any core starts: one
// that started anyway could not listen, or would leave the proxy pointed at that program.
TEST_F(DesktopBridgeTest, AnEntryPortAnotherProgramListensOnIsNamedAndNoCoreStarts) {
    for (const int port : {kEntryPort, kEntryPort + 1}) {
        SCOPED_TRACE(port);
        const testing::HeldLoopbackPort other(port);
        ASSERT_TRUE(other.held());
        const engine::MethodReply reply = call("connect", connectArguments(coreConfig()));
        ASSERT_EQ(errorCode(reply), "XRAY_LAUNCH_FAILED");
        EXPECT_EQ(std::get<engine::MethodError>(reply).message,
                  "Port " + std::to_string(port) +
                      " on 127.0.0.1 is already in use by another program, so Xray could not open "
                      "Tamrel's local entry. Close that program, or choose another local port in "
                      "Settings.");
        EXPECT_EQ(ChannelValue(status("sessionStatus")).find("binaryPath"), nullptr)
            << "no core was started";
        EXPECT_EQ(platform_.Writes(), 0);
    }
}

// A port held without taking connections escapes that look; the core's own failure names it,
// with the system's words.
TEST_F(DesktopBridgeTest, AnEntryPortHeldOtherwiseIsNamedFromTheCoresFailure) {
    const testing::HeldLoopbackPort other(kEntryPort, false);
    ASSERT_TRUE(other.held());
    const engine::MethodReply reply = call("connect", connectArguments(coreConfig()));
    ASSERT_EQ(errorCode(reply), "XRAY_LAUNCH_FAILED");
    EXPECT_EQ(std::get<engine::MethodError>(reply).message,
              "Port " + std::to_string(kEntryPort) +
                  " on 127.0.0.1 is already in use by another program, so Xray could not open "
                  "Tamrel's local entry (the system says: address already in use). Close that "
                  "program, or choose another local port in Settings.");
    EXPECT_EQ(platform_.Writes(), 0);
}

TEST_F(DesktopBridgeTest, OnlyACoreThatAnswersWithAUsableVersionIsStarted) {
    struct Case {
        const char* version;
        const char* message;
    };
    const std::string notXray = kCore + " does not look like Xray: it did not answer \"version\"";
    const Case cases[] = {
        {"25.1.30", "This Xray is version 25.1.30; Tamrel needs Xray 25.3.6 or newer."},
        {"none", notXray.c_str()},
    };
    for (const Case& c : cases) {
        // A bridge of its own, so the file's earlier answer is not remembered.
        bridge_.reset();
        environment_.set("XRAY_STAND_IN_VERSION", c.version);
        createBridge();
        const engine::MethodReply connected = call("connect", connectArguments(coreConfig()));
        ASSERT_EQ(errorCode(connected), "XRAY_LAUNCH_FAILED") << c.version;
        EXPECT_TRUE(std::get<engine::MethodError>(connected).message->starts_with(c.message))
            << *std::get<engine::MethodError>(connected).message;
        const engine::MethodReply checked = call("checkXray", ChannelMap{{"binaryPath", kCore}});
        ASSERT_EQ(errorCode(checked), "XRAY_UNSUPPORTED") << c.version;
        EXPECT_TRUE(std::get<engine::MethodError>(checked).message->starts_with(c.message));
        EXPECT_EQ(platform_.Writes(), 0);
        EXPECT_EQ(*ChannelValue(status("sessionStatus")).find("isRunning"), ChannelValue(false));
    }
}

TEST_F(DesktopBridgeTest, CheckXrayNamesTheCoreAPathLeadsToAndTheStatusItsVersion) {
    EXPECT_EQ(ChannelValue(status("checkXray", ChannelMap{{"binaryPath", kCore}})),
              ChannelValue(ChannelMap{{"binaryPath", kCore}, {"version", "25.4.30"}}));
    const engine::MethodReply missing =
        call("checkXray", ChannelMap{{"binaryPath", (folder_.path() / "no-xray").string()}});
    EXPECT_EQ(errorCode(missing), "XRAY_NOT_FOUND");
    EXPECT_TRUE(
        std::get<engine::MethodError>(missing).message->starts_with("Xray runtime not found: "));
    // Nothing beside the test program and nothing on the (empty) search path.
    EXPECT_EQ(errorCode(call("checkXray", ChannelMap{})), "XRAY_NOT_FOUND");

    const ChannelValue connected(status("connect", connectArguments(coreConfig())));
    EXPECT_EQ(*connected.find("xrayVersion"), ChannelValue("25.4.30"));
}

TEST_F(DesktopBridgeTest, TheStatusPollEndsACoreWhoseEntryStoppedAccepting) {
    // Open for longer than the start-up wait, so the connect itself succeeds.
    status("connect", connectArguments(coreConfig({{"closeListenersAfterMs", 1000}})));
    EXPECT_EQ(platform_.Current().back().value, "socks=" + kEndpoint);
    std::this_thread::sleep_for(1300ms);
    const ChannelValue polled(status("sessionStatus"));
    EXPECT_EQ(*polled.find("isRunning"), ChannelValue(false));
    EXPECT_EQ(*polled.find("lastError"),
              ChannelValue("Xray stopped accepting connections on " + kEndpoint +
                           ", so Tamrel closed the tunnel and put your own proxy setting back."));
    EXPECT_EQ(platform_.Current(), kUserSetting);
    EXPECT_FALSE(loginRestoreRegistered_);
    EXPECT_EQ(pushed_, std::vector<ChannelValue>{polled});
}

TEST_F(DesktopBridgeTest, TellsNothingOfACoreItWasAskedToStop) {
    status("connect", connectArguments(coreConfig()));
    status("disconnect");
    loop_.RunUntil([] { return false; }, 300ms);
    EXPECT_TRUE(pushed_.empty());
}

}  // namespace
}  // namespace tamrel::host
