#include "bridge/desktop_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/fake_proxy_backend.h"
#include "support/scoped_environment.h"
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

std::string coreConfig(const Json& standIn = Json::object()) {
    const Json inbound = {{"listen", "127.0.0.1"}, {"port", 0}, {"protocol", "socks"}};
    // The JSON library turns a brace list of pairs that each begin with a string into an object.
    // {inbound, inbound} begins with an object, so it stays an array.
    return Json{{"inbounds", {inbound, inbound}}, {"standIn", standIn}}.dump();
}

// binaryPath is a ChannelValue, not a string, so that a test can pass a value of the wrong type.
ChannelMap connectArguments(const std::string& configJson, ChannelValue binaryPath = kCore,
                            const std::string& endpoint = "127.0.0.1:10808") {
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

// Calls go through the real channel bytes; replies are delivered at once (no event loop here).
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

    // A second call plays a new start of the host: platform, folder and flag carry over, the
    // bridge is new. Reset the old bridge first, because the assignment builds the new one before
    // it destroys the old, and both would then work on the same platform.
    void createBridge() {
        bridge_ = std::make_unique<DesktopBridge>(
            std::make_unique<SystemProxy>(std::make_unique<FakeBackend>(platform_),
                                          folder_.path() / "Tamrel"),
            std::make_unique<XrayProcess>(),
            std::make_unique<FakeLoginRestore>(loginRestoreRegistered_));
        // The handler captures the fixture, not one bridge, so it reaches whichever is current. No
        // call may be made between bridge_.reset() and createBridge().
        channel_.setMethodCallHandler(
            [this](const engine::MethodCall& call) { return bridge_->HandleChannelCall(call); });
    }

    // The lambda fills a local variable, which works only because messenger_ runs its tasks before
    // invokeMethod returns. Without a reply the test is marked as failed and gets a
    // not-implemented reply to go on with.
    engine::MethodReply call(const std::string& method, ChannelValue arguments = {}) {
        std::optional<engine::MethodReply> reply;
        caller_.invokeMethod(method, std::move(arguments),
                             [&](engine::MethodReply r) { reply = std::move(r); });
        EXPECT_TRUE(reply.has_value());
        return reply ? std::move(*reply) : engine::MethodReply(engine::MethodNotImplemented{});
    }

    // For calls that must succeed with a map. Any other reply marks the test as failed without
    // ending it, and gives an empty map.
    ChannelMap status(const std::string& method, ChannelValue arguments = {}) {
        engine::MethodReply reply = call(method, std::move(arguments));
        const auto* success = std::get_if<engine::MethodSuccess>(&reply);
        if (success == nullptr || success->result.as<ChannelMap>() == nullptr) {
            ADD_FAILURE() << method << " did not reply with a status map";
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
    engine::BinaryMessenger messenger_{[](std::function<void()> task) {
        task();
    }};
    engine::MethodChannel channel_{messenger_, std::string(kXrayChannelName)};
    engine::MethodChannel caller_{messenger_, std::string(kXrayChannelName)};
    std::atomic<bool> loginRestoreRegistered_ = false;
    std::unique_ptr<DesktopBridge> bridge_;
};

TEST_F(DesktopBridgeTest, ConnectStartsXrayAndSwitchesTheProxyDisconnectUndoesBoth) {
    // The port's leading zero must vanish: 010808 is read as decimal 10808, and both the reply and
    // the proxy setting carry the cleaned form.
    const ChannelMap connected =
        status("connect", connectArguments(coreConfig(), kCore, "127.0.0.1:010808"));
    const ChannelValue running(connected);
    EXPECT_EQ(*running.find("isRunning"), ChannelValue(true));
    EXPECT_EQ(*running.find("localEndpoint"), ChannelValue("127.0.0.1:10808"));
    EXPECT_EQ(*running.find("binaryPath"), ChannelValue(kCore));
    // No error means a missing key, not an empty text.
    EXPECT_EQ(running.find("lastError"), nullptr);
    EXPECT_EQ(platform_.current.back().value, "socks=127.0.0.1:10808");
    EXPECT_TRUE(std::filesystem::exists(stateFile()));
    EXPECT_TRUE(loginRestoreRegistered_);

    const ChannelValue stopped(status("disconnect"));
    EXPECT_EQ(*stopped.find("isRunning"), ChannelValue(false));
    // The paths of the last run stay in the status after it ends; the endpoint does not.
    EXPECT_NE(stopped.find("binaryPath"), nullptr);
    EXPECT_NE(stopped.find("configPath"), nullptr);
    EXPECT_EQ(stopped.find("localEndpoint"), nullptr);
    EXPECT_EQ(stopped.find("lastError"), nullptr);
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
    EXPECT_FALSE(loginRestoreRegistered_);
}

TEST_F(DesktopBridgeTest, RefusesIncompleteArgumentsAndStartsNothing) {
    // In turn: no arguments, a list, no config, an empty config, a config that is no text, then
    // endpoints without host, without port, with port 0 and without a colon.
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
    // No write at all, rather than a switch that was undone: arguments are refused before the
    // proxy is touched.
    EXPECT_EQ(platform_.writes, 0);
    // Comparing the whole map also shows that a refused connect leaves no path or lastError
    // behind.
    EXPECT_EQ(ChannelValue(status("sessionStatus")),
              ChannelValue(ChannelMap{{"isRunning", false}}));
}

TEST_F(DesktopBridgeTest, AnswersOnlyItsFourMethods) {
    // Names are matched exactly, case included: "Connect" and "DiagnosticLogs" differ from real
    // methods only in the first letter.
    for (const char* method : {"Connect", "status", "DiagnosticLogs", ""}) {
        EXPECT_TRUE(std::holds_alternative<engine::MethodNotImplemented>(call(method))) << method;
    }
    // Nothing running and no state file: disconnect changes nothing.
    EXPECT_EQ(ChannelValue(status("disconnect")), ChannelValue(ChannelMap{{"isRunning", false}}));
    EXPECT_EQ(platform_.writes, 0);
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
    // The integer 7 counts as no path given, so this is a failed launch and not
    // XRAY_INVALID_ARGUMENTS.
    EXPECT_EQ(errorCode(reply), "XRAY_LAUNCH_FAILED");
    EXPECT_NE(std::get<engine::MethodError>(reply).message->find("xray"), std::string::npos);
    EXPECT_EQ(platform_.writes, 0);
}

TEST_F(DesktopBridgeTest, AFailedProxySwitchLeavesNoXrayRunning) {
    // Only the tunnel's setting is refused; a write of the user's own would still pass.
    platform_.refuseWrite = [](const ProxySettings& settings) {
        return settings.back().value.starts_with("socks=");
    };
    const engine::MethodReply reply = call("connect", connectArguments(coreConfig()));
    EXPECT_EQ(errorCode(reply), "XRAY_SYSTEM_PROXY_FAILED");
    EXPECT_EQ(*ChannelValue(status("sessionStatus")).find("isRunning"), ChannelValue(false));
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(loginRestoreRegistered_);
}

// A restore that fails keeps the saved setting, and with it the restore at the next log-in.
TEST_F(DesktopBridgeTest, AFailedRestoreKeepsTheRestoreAtLogIn) {
    status("connect", connectArguments(coreConfig()));
    platform_.refuseWrite = [](const ProxySettings&) {
        return true;
    };
    // status() also checks that disconnect replies with a map, not an error, although the restore
    // fails.
    status("disconnect");
    EXPECT_TRUE(std::filesystem::exists(stateFile()));
    EXPECT_TRUE(loginRestoreRegistered_);

    platform_.refuseWrite = [](const ProxySettings&) {
        return false;
    };
    // Destroying the bridge tries the restore again, and with writes allowed it completes what
    // disconnect could not.
    bridge_.reset();
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(loginRestoreRegistered_);
}

TEST_F(DesktopBridgeTest, XrayEndingOnItsOwnPutsTheUsersProxyBack) {
    const std::filesystem::path trigger = folder_.path() / "stop-now";
    status("connect", connectArguments(
                          coreConfig({{"exitWhenFileExists", trigger.string()}, {"exitCode", 1}})));
    EXPECT_EQ(platform_.current.back().value, "socks=127.0.0.1:10808");
    std::ofstream(trigger) << "";

    // The exit watch restores, then takes back the restore at log-in.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Waits for both signs, because the flag is cleared after the file is gone. If time runs out,
    // the checks below report which one is missing.
    while ((std::filesystem::exists(stateFile()) || loginRestoreRegistered_) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
    // Having seen the atomic flag cleared, this thread also sees the setting that the watch's
    // thread wrote before it.
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(loginRestoreRegistered_);
    const ChannelValue ended(status("sessionStatus"));
    EXPECT_EQ(*ended.find("isRunning"), ChannelValue(false));
    EXPECT_EQ(*ended.find("lastError"), ChannelValue("Xray exited with status 1."));
}

TEST_F(DesktopBridgeTest, CreationRestoresALeftoverSettingAndDestructionEndsTheTunnel) {
    status("connect", connectArguments(coreConfig()));
    // As after a crash: the state file is there and the tunnel's setting in force.
    const std::string leftover = [&] {
        std::ifstream file(stateFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    bridge_.reset();
    EXPECT_EQ(platform_.current, kUserSetting);

    // The flags are 3 here and 5 in the user's setting, so the restore must bring back both
    // fields.
    platform_.current = {{"flags", "3"}, {"proxy_server", "socks=127.0.0.1:10808"}};
    std::ofstream(stateFile(), std::ios::binary) << leftover;
    createBridge();
    EXPECT_EQ(platform_.current, kUserSetting);
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
}

}  // namespace
}  // namespace tamrel::host
