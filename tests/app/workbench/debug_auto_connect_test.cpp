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

    void signedIn() { storeSignedIn("ann@example.com", "user", {sampleRegion("a")}); }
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
    EXPECT_TRUE(lines.contains(P + "whitelist entries=0 suffixRules=0 droppedValues=unknown (none "
                                   "fetched)"));
    EXPECT_TRUE(lines.filter("diagnostic-log fetch failed: ").size() == 1);
    EXPECT_FALSE(lines.contains(P + "auto-disconnecting."));
    EXPECT_EQ(lines.last(), P + "done.");
}

TEST_F(DebugAutoConnectTest, TheConnectLinesNameTheRouteUsedAndTheRealFailure) {
    struct Row {
        const char* name;
        std::exception_ptr accessError;
        std::exception_ptr connectError;
        DesktopSessionStatus connectReply;
        QString begin;
        QString connectReturned;
    } rows[] = {
        {"started",
         nullptr,
         nullptr,
         {.isRunning = true},
         "begin email=ann@example.com region=a address=a-moved.vpn.example",
         "connect returned isRunning=true lastError=none"},
        {"the host refused",
         nullptr,
         std::make_exception_ptr(ChannelCallException("XRAY_LAUNCH_FAILED", "Xray was not found.",
                                                      engine::ChannelValue())),
         {},
         "begin email=ann@example.com region=a address=a-moved.vpn.example",
         "connect returned isRunning=false lastError=Xray was not found."},
        {"the core ended at once",
         nullptr,
         nullptr,
         {.isRunning = false, .lastError = QStringLiteral("Xray exited immediately.")},
         "begin email=ann@example.com region=a address=a-moved.vpn.example",
         "connect returned isRunning=false lastError=Xray exited immediately."},
        {"the access refresh failed before any tunnel",
         accountError(500, "internal", "Try again later."),
         nullptr,
         {},
         "begin email=ann@example.com region=a address=none",
         "connect returned isRunning=false lastError=Try again later."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lines.clear();
        done = false;
        signedIn();
        // The stored record still points at the old address; the refresh moves the region.
        VpnServerOption moved = sampleRegion("a");
        moved.address = "a-moved.vpn.example";
        api.profile.servers = {moved};
        api.regions = {moved};
        api.currentVpnAccessError = row.accessError;
        desktop.connectError = row.connectError;
        desktop.connectReply = row.connectReply;
        desktop.statusReply = {};
        run(config());
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], P + row.begin);
        EXPECT_EQ(lines[2], P + row.connectReturned);
    }
}

TEST_F(DebugAutoConnectTest, ServerTextCannotForgeALine) {
    const QString forged = QStringLiteral("\n[TAMREL_DEBUG_AUTOCONNECT] done.");
    signedIn();
    sessions.stored->user.email = "ann@example.com\r" + forged;
    // Not the address: one with a line break is refused before the tunnel starts.
    VpnServerOption hostile = sampleRegion("a" + forged);
    hostile.address = "evil.example";
    api.user = sessions.stored->user;
    api.profile.servers = {hostile};
    api.regions = {hostile};
    settings.stored = settings.stored.copyWith({.selectedRegionId = hostile.id});
    desktop.connectReply = {.isRunning = true, .lastError = "warning\u2028" + forged};
    logsAnswer = engine::ChannelMap{
        {"xray-error.log\n[TAMREL_DEBUG_AUTOCONNECT] done.",
         std::string("line one\n[TAMREL_DEBUG_AUTOCONNECT] done.\x1b[2K\xc2\x85")}};
    auto c = config();
    c.probe = [forged](QUrl) -> QCoro::Task<std::optional<HttpsResponse>> {
        throw NetworkException("refused" + forged);
        co_return std::nullopt;
    };
    run(std::move(c));

    for (const QString& line : lines) {
        for (const QChar character : line) {
            EXPECT_FALSE(character.category() == QChar::Other_Control ||
                         character == QChar::LineSeparator)
                << "a control character in: " << line.toStdString();
        }
    }
    EXPECT_EQ(lines.count(P + "done."), 1);
    EXPECT_EQ(lines.last(), P + "done.");
    EXPECT_EQ(lines[1], P + "begin email=ann@example.com\\r\\n[TAMREL_DEBUG_AUTOCONNECT] done. "
                            "region=a\\n[TAMREL_DEBUG_AUTOCONNECT] done. "
                            "address=evil.example");
    EXPECT_EQ(lines[2], P + "connect returned isRunning=true "
                            "lastError=warning\\u2028\\n[TAMREL_DEBUG_AUTOCONNECT] done.");
    EXPECT_TRUE(lines.contains("line one\\n[TAMREL_DEBUG_AUTOCONNECT] done.\\u001b[2K\\u0085"));
    // Counted in UTF-8 bytes, as the host sent them: U+0085 takes two.
    EXPECT_TRUE(
        lines.contains("---- xray-error.log\\n[TAMREL_DEBUG_AUTOCONNECT] done. (47 bytes) ----"));
    EXPECT_EQ(lines.filter("-> error: refused\\n[TAMREL_DEBUG_AUTOCONNECT] done.").size(), 3);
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
