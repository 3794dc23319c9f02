// The unattended debug pass: its lines, in order, with every wait shortened to nothing.

#include "workbench/debug_auto_connect.h"

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::test {
namespace {

const QString P = QStringLiteral("[TAMREL_DEBUG_AUTOCONNECT] ");

class DebugAutoConnectTest : public WorkbenchFixture {
public:
    QStringList lines;
    engine::ChannelValue logsAnswer;
    std::exception_ptr logsError;
    bool done = false;

    DebugAutoConnectConfig config() {
        DebugAutoConnectConfig c;
        c.requested = true;
        c.probeUrls = {QUrl("https://check-one.example/generate_204"),
                       QUrl("https://account.example/"),
                       QUrl("https://check-two.example/generate_204")};
        c.writeLine = [this](const QString& line) {
            lines << line;
            if (line == P + "done." || line.contains("sign in manually"))
                done = true;
        };
        c.probe = [](QUrl url) -> QCoro::Task<std::optional<HttpsResponse>> {
            if (url.host() == "check-one.example")
                co_return HttpsResponse{204, {}, {}};
            if (url.host() == "account.example") {
                co_return HttpsResponse{404, {}, "nothing"};
            }
            co_return std::nullopt;  // no answer in time
        };
        c.diagnosticLogs = [this]() -> QCoro::Task<engine::ChannelValue> {
            if (logsError)
                std::rethrow_exception(logsError);
            co_return engine::ChannelValue(logsAnswer);
        };
        c.startDelay = c.probeDelay = c.disconnectDelay = std::chrono::milliseconds(0);
        return c;
    }

    void run(DebugAutoConnectConfig c) {
        make().setDebugAutoConnect(std::move(c));
        workbench->initState();
        ASSERT_TRUE(QTest::qWaitFor([this] { return done; }, 20000));
        settle();
    }

    void signedIn() {
        sessions.stored = sampleSession("ann@example.com", "user", {sampleRegion("a")});
        settings.stored = VpnDraft(kWorkbenchDefaults)
                              .applyAccessProfile(sessions.stored->vpnAccess, sampleRegion("a"))
                              .copyWith({.selectedRegionId = "a"});
        api.user = sessions.stored->user;
        api.profile = sessions.stored->vpnAccess;
    }
};

TEST_F(DebugAutoConnectTest, OnlyExactlyOneRequestsThePass) {
    for (const char* value : {"true", "01", "", " 1", "yes"}) {
        EXPECT_FALSE(debugAutoConnectRequestedBy(value)) << value;
    }
    EXPECT_TRUE(debugAutoConnectRequestedBy("1"));

    auto c = config();
    c.requested = false;
    make().setDebugAutoConnect(std::move(c));
    workbench->initState();
    settle();
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(DebugAutoConnectTest, WithoutASessionWritesTwoLines) {
    run(config());
    EXPECT_EQ(lines, (QStringList{
                         P + "scheduler armed; waiting 0 ms before taking action",
                         P + "no session cached on this device; sign in manually to proceed.",
                     }));
}

TEST_F(DebugAutoConnectTest, AFullPassConnectsProbesDumpsAndDisconnects) {
    signedIn();
    whitelist.snapshot =
        RemoteWhitelistSnapshot({"10.0.0.0/8", "a.example"}, {"corp.example"}, "abc", 3);
    logsAnswer =
        engine::ChannelMap{{"xray-error.log", std::string(2000, 'e')}, {"empty.log", nullptr}};
    run(config());

    ASSERT_GE(lines.size(), 15);
    EXPECT_EQ(lines[1], P + "begin email=ann@example.com region=a address=a.vpn.example");
    EXPECT_EQ(lines[2], P + "connect returned isRunning=true lastError=none");
    EXPECT_TRUE(
        lines[3].startsWith(P + "probe https://check-one.example/generate_204 -> HTTP 204 in "));
    EXPECT_TRUE(lines[3].endsWith(" ms (0 bytes)"));
    EXPECT_TRUE(lines[4].startsWith(P + "probe https://account.example/ -> HTTP 404 in "));
    EXPECT_TRUE(lines[4].endsWith(" ms (7 bytes)"));
    EXPECT_TRUE(lines[5].startsWith(P + "probe https://check-two.example/generate_204 -> error: "));
    EXPECT_EQ(lines[6], P + "whitelist entries=2 suffixRules=1 droppedValues=3");
    const QStringList dump = lines.mid(7, 8);
    EXPECT_EQ(dump, (QStringList{
                        P + "diagnostic logs:",
                        "---- xray-error.log (2000 bytes) ----",
                        QString(900, 'e'),
                        QString(900, 'e'),
                        QString(200, 'e'),
                        "---- end xray-error.log ----",
                        "---- empty.log (0 bytes) ----",
                        "---- end empty.log ----",
                    }));
    EXPECT_EQ(lines.mid(15), (QStringList{P + "auto-disconnecting.", P + "done."}));
    EXPECT_TRUE(journal.contains("desktop.connect"));
    EXPECT_TRUE(journal.contains("desktop.disconnect"));
    EXPECT_FALSE(lines.join('\n').contains("token-")) << "the token is never written";
}

TEST_F(DebugAutoConnectTest, AFailedConnectOrLogFetchStillEndsThePass) {
    signedIn();
    desktop.connectError = std::make_exception_ptr(
        ChannelCallException("XRAY_LAUNCH_FAILED", "Xray was not found.", engine::ChannelValue()));
    logsError = std::make_exception_ptr(ChannelNotImplementedException("diagnosticLogs"));
    run(config());
    EXPECT_TRUE(lines.contains(P + "connect returned isRunning=false lastError=none"));
    EXPECT_TRUE(lines.contains(P + "whitelist entries=0 suffixRules=0 droppedValues=unknown (none "
                                   "fetched)"));
    EXPECT_TRUE(lines.filter("diagnostic-log fetch failed: ").size() == 1);
    EXPECT_FALSE(lines.contains(P + "auto-disconnecting."));
    EXPECT_EQ(lines.last(), P + "done.");
}

TEST_F(DebugAutoConnectTest, AnEmptyAnswerIsSaidSoAndARunningTunnelIsLeftAlone) {
    signedIn();
    run(config());
    EXPECT_TRUE(lines.contains(P + "diagnostic logs: (empty)"));

    lines.clear();
    done = false;
    desktop.statusReply.isRunning = true;
    auto c = config();
    c.writeLine = [this](const QString& line) {
        lines << line;
        done = line.contains("aborting");
    };
    run(std::move(c));
    EXPECT_EQ(lines.last(), P + "tunnel already running; aborting.");
}

}  // namespace
}  // namespace tamrel::test
