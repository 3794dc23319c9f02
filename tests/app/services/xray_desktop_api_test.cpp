#include "services/xray_desktop_api.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "services/runtime_paths.h"
#include "services/xray_config_builder.h"
#include "support/run_task.h"

namespace tamrel {
namespace {

using engine::ChannelList;
using engine::ChannelMap;
using engine::ChannelValue;
using engine::MethodReply;
using test::runTask;

const VpnDraftDefaults kDefaults{"vpn.example", "sni.example", "old.example", "first.example",
                                 "second.example"};

// A host that records each call and answers with the next scripted reply.
class ScriptedHost {
public:
    explicit ScriptedHost(engine::BinaryMessenger& messenger)
        : channel_(messenger, kXrayChannelName) {
        // The handler captures this, so the host must stay at its address for as long as calls can
        // arrive.
        channel_.setMethodCallHandler([this](const engine::MethodCall& call) -> MethodReply {
            calls.push_back(call);
            // A reply has to be queued for each call a test makes, because front() on an empty
            // vector is undefined. Replies are used up in the order they were queued.
            MethodReply reply = replies.front();
            replies.erase(replies.begin());
            return reply;
        });
    }

    std::vector<engine::MethodCall> calls;
    std::vector<MethodReply> replies;

private:
    engine::MethodChannel channel_;
};

class XrayDesktopApiTest : public ::testing::Test {
protected:
    XrayDesktopApiTest() { engine::BinaryMessenger::pair(hostSide, messenger); }

    engine::BinaryMessenger hostSide;
    engine::BinaryMessenger messenger;
    ScriptedHost host{hostSide};
    engine::MethodChannel channel{messenger, kXrayChannelName};
    MethodChannelXrayDesktopApi api{channel};
};

TEST_F(XrayDesktopApiTest, ConnectSendsTheDraftAsTheConnectMap) {
    // The path of three blanks is there to show that a blank path is sent as an empty string.
    const VpnDraft draft = VpnDraft::fromJson(
        Json::parse(R"({"xrayBinaryPath":"   ","clientId":"id","whitelistPayloadSha256":"ab",
                        "whitelistEntries":["a.example"]})"),
        kDefaults);
    host.replies = {engine::MethodSuccess{ChannelMap{{"isRunning", true}}}};
    const DesktopSessionStatus status = runTask(api.connect(draft));
    EXPECT_TRUE(status.isRunning);

    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "connect");
    // The configuration is built here from the same draft and log paths, so this test covers what
    // is sent and not how the JSON looks. The draft names no local port, hence the default 10808
    // in the endpoint.
    const ChannelMap expected{
        {"binaryPath", ""},
        {"configJson",
         buildXrayConfigJson(draft, tamrelXrayAccessLogPath(), tamrelXrayErrorLogPath())
             .toStdString()},
        {"localEndpoint", "127.0.0.1:10808"},
        {"whitelistPayloadSha256", "ab"},
        {"useFullAccess", false},
    };
    // Comparing the whole map also catches an extra or missing key.
    EXPECT_EQ(host.calls[0].arguments, ChannelValue(expected));
}

TEST_F(XrayDesktopApiTest, ReadsStatusMaps) {
    struct Case {
        ChannelValue result;
        DesktopSessionStatus expected;
    };
    const Case cases[] = {
        {ChannelMap{{"isRunning", true}}, {.isRunning = true}},
        {ChannelMap{{"isRunning", "true"}}, {}},
        {ChannelValue(), {}},
        {ChannelMap{{"isRunning", false},
                    {"binaryPath", "/opt/xray"},
                    {"configPath", nullptr},
                    {"lastError", "Xray exited with status 1."},
                    {"restartRecommendedAppNames", ChannelList{"Mail", std::int32_t{3}, "Chat"}}},
         {.binaryPath = QStringLiteral("/opt/xray"),
          .lastError = QStringLiteral("Xray exited with status 1."),
          .restartRecommendedAppNames = {"Mail", "Chat"}}},
        {ChannelMap{{"isRunning", true}, {"xrayVersion", "25.4.30"}},
         {.isRunning = true, .xrayVersion = QStringLiteral("25.4.30")}},
        {ChannelMap{{"isRunning", true}, {"xrayVersion", nullptr}}, {.isRunning = true}},
    };
    for (const Case& c : cases) {
        host.replies = {engine::MethodSuccess{c.result}};
        EXPECT_EQ(runTask(api.status()), c.expected);
    }
    EXPECT_EQ(host.calls.back().method, "sessionStatus");
    EXPECT_TRUE(host.calls.back().arguments.isNull());

    for (const ChannelValue& wrong :
         {ChannelValue(ChannelMap{{"lastError", std::int32_t{1}}}),
          ChannelValue(ChannelMap{{"xrayVersion", std::int32_t{25}}}),
          ChannelValue(ChannelMap{{"restartRecommendedAppNames", "Mail"}}),
          ChannelValue(ChannelList{})}) {
        host.replies = {engine::MethodSuccess{wrong}};
        EXPECT_THROW(runTask(api.disconnect()), TypeException);
    }
    EXPECT_EQ(host.calls.back().method, "disconnect");
}

TEST_F(XrayDesktopApiTest, ErrorAndNotImplementedRepliesFail) {
    // The connect call takes the error and the status call after it takes the not-implemented
    // reply.
    host.replies = {engine::MethodError{"XRAY_SYSTEM_PROXY_FAILED", "The proxy refused.", {}},
                    engine::MethodNotImplemented{}};
    try {
        runTask(api.connect(VpnDraft(kDefaults)));
        // Reached only if connect returns normally, which would otherwise let the test pass with
        // nothing checked.
        ADD_FAILURE() << "no error raised";
    } catch (const ChannelCallException& error) {
        EXPECT_EQ(error.code(), "XRAY_SYSTEM_PROXY_FAILED");
        EXPECT_EQ(error.message(), "The proxy refused.");
    }
    EXPECT_THROW(runTask(api.status()), ChannelNotImplementedException);
}

TEST_F(XrayDesktopApiTest, PassesOnTheStatusTheHostTellsAndRefusesOneItCannotRead) {
    std::vector<DesktopSessionStatus> told;
    api.setStatusListener([&](const DesktopSessionStatus& status) { told.push_back(status); });
    engine::MethodChannel hostCalls(hostSide, kXrayChannelName);
    std::vector<MethodReply> replies;
    const auto tell = [&](const std::string& method, ChannelValue arguments) {
        hostCalls.invokeMethod(method, std::move(arguments),
                               [&](MethodReply reply) { replies.push_back(std::move(reply)); });
    };
    tell("sessionStatusChanged", ChannelMap{{"isRunning", false}, {"lastError", "It ended."}});
    tell("sessionStatusChanged", ChannelMap{{"lastError", std::int32_t{3}}});
    tell("sessionStatusChanged", ChannelValue("not a map"));
    tell("somethingElse", ChannelMap{});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].isRunning);
    EXPECT_EQ(told[0].lastError, "It ended.");
    // The replies come through the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<engine::MethodSuccess>(replies[0]));
    EXPECT_TRUE(std::holds_alternative<engine::MethodError>(replies[1]));
    EXPECT_TRUE(std::holds_alternative<engine::MethodError>(replies[2]));
    EXPECT_TRUE(std::holds_alternative<engine::MethodNotImplemented>(replies[3]));

    // Once the listener has gone, the host's news is not taken.
    api.setStatusListener({});
    tell("sessionStatusChanged", ChannelMap{{"isRunning", false}});
    EXPECT_EQ(told.size(), 1u);
    // Its reply, too, before `replies` goes.
    QCoreApplication::processEvents();
    EXPECT_EQ(replies.size(), 5u);
}

TEST_F(XrayDesktopApiTest, CheckXrayAsksTheHostAboutTheTrimmedPathAndReadsTheProgram) {
    host.replies = {
        engine::MethodSuccess{ChannelMap{{"binaryPath", "/opt/xray/xray"}, {"version", "25.4.30"}}},
        engine::MethodSuccess{ChannelMap{{"version", "25.4.30"}, {"binaryPath", "/usr/bin/xray"}}},
    };
    EXPECT_EQ(runTask(api.checkXray(" /opt/xray/xray ")),
              (XrayProgram{"/opt/xray/xray", "25.4.30"}));
    EXPECT_EQ(runTask(api.checkXray("")), (XrayProgram{"/usr/bin/xray", "25.4.30"}));
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].method, "checkXray");
    EXPECT_EQ(host.calls[0].arguments, ChannelValue(ChannelMap{{"binaryPath", "/opt/xray/xray"}}));
    EXPECT_EQ(host.calls[1].arguments, ChannelValue(ChannelMap{{"binaryPath", ""}}))
        << "an empty path asks for the host's own search";
}

TEST_F(XrayDesktopApiTest, CheckXrayFailsWithTheHostsSentenceOrOnAReplyWithoutAProgram) {
    const QString tooOld =
        QStringLiteral("This Xray is version 25.1.30; Tamrel needs Xray 25.3.6 or newer.");
    host.replies = {engine::MethodError{"XRAY_UNSUPPORTED", tooOld.toStdString(), {}}};
    try {
        runTask(api.checkXray("/old/xray"));
        ADD_FAILURE() << "no error raised";
    } catch (const ChannelCallException& error) {
        EXPECT_EQ(error.code(), "XRAY_UNSUPPORTED");
        EXPECT_EQ(error.message(), tooOld);
    }

    for (const ChannelValue& wrong : {
             ChannelValue(),
             ChannelValue("/usr/bin/xray"),
             ChannelValue(ChannelMap{{"binaryPath", "/usr/bin/xray"}}),
             ChannelValue(ChannelMap{{"binaryPath", "/usr/bin/xray"}, {"version", ""}}),
             ChannelValue(ChannelMap{{"binaryPath", std::int32_t{1}}, {"version", "25.4.30"}}),
         }) {
        host.replies = {engine::MethodSuccess{wrong}};
        EXPECT_THROW(runTask(api.checkXray("")), TypeException);
    }

    // An older host without the check: the user is told what to do.
    host.replies = {engine::MethodNotImplemented{}};
    try {
        runTask(api.checkXray(""));
        ADD_FAILURE() << "no error raised";
    } catch (const ChannelNotImplementedException& error) {
        EXPECT_TRUE(error.message().contains("reinstall Tamrel")) << error.message().toStdString();
    }
}

// The configuration the host wrote holds the account's credential; it goes without a call to
// the host, also when an earlier run wrote it.
TEST_F(XrayDesktopApiTest, DiagnosticLogsKeepTheHostsOrderAndOnlyTexts) {
    host.replies = {
        engine::MethodSuccess{ChannelMap{
            {"xray-error.log", "e1\ne2"}, {"odd", std::int64_t{5}}, {"xray-stdout", "banner"}}},
        engine::MethodSuccess{},
        engine::MethodNotImplemented{},
    };
    EXPECT_EQ(runTask(api.diagnosticLogs()),
              (QList<DiagnosticLog>{{"xray-error.log", "e1\ne2"}, {"xray-stdout", "banner"}}));
    EXPECT_EQ(host.calls[0].method, "diagnosticLogs");
    EXPECT_TRUE(runTask(api.diagnosticLogs()).isEmpty()) << "nothing written yet";
    EXPECT_THROW(runTask(api.diagnosticLogs()), ChannelNotImplementedException);
}

// The configuration the host wrote holds the account's credential; it goes without a call to
// the host, also when an earlier run wrote it.
TEST_F(XrayDesktopApiTest, RemovesTheClientConfigurationWhereTheHostKeepsIt) {
    QTemporaryDir dataHome;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // qgetenv returns an empty array for an unset variable as well as for an empty one, so whether
    // it was set is kept separately for the restore at the end.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // Set before the path is asked for, so that a path derived from this variable lies in the
    // temporary directory and not among the user's own data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const QString config = tamrelXrayClientConfigPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(config).absolutePath()));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"outbounds":[{"settings":{"vnext":[{"users":[{"id":"uuid"}]}]}}]})");
    // Closing flushes the content and releases the file before it is removed.
    file.close();

    runTask(api.removeClientConfig());
    EXPECT_FALSE(QFile::exists(config));
    EXPECT_NO_THROW(runTask(api.removeClientConfig())) << "nothing to delete is no failure";
    EXPECT_TRUE(host.calls.empty());
    // The environment belongs to the whole process, so later tests would otherwise inherit a
    // directory that is about to be deleted.
    if (wasSet) {
        qputenv("XDG_DATA_HOME", saved);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace tamrel
