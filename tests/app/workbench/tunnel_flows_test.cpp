// Connect, disconnect and the whitelist refresh of the workbench controller.

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"
#include "workbench/status_texts.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::test {
namespace {

const QString kConnected = QStringLiteral("Connected. Managed apps are routed through VPN.");

class TunnelFlowTest : public WorkbenchFixture {
protected:
    QStringList messages;

    // With a stored whitelist of `whitelistEntries` unless `whitelistHash` is empty.
    void startSignedIn(const QString& storedRegion = "b", const QString& whitelistHash = "abc",
                       const QStringList& whitelistEntries = {"a.example"}) {
        storeSignedIn("ann@example.com", "user", {sampleRegion("a"), sampleRegion("b")});
        settings.stored = settings.stored.copyWith(
            {.selectedRegionId = storedRegion,
             .whitelistEntries = whitelistHash.isEmpty() ? QStringList() : whitelistEntries,
             .whitelistPayloadSha256 = whitelistHash});
        api.profile.uuid = "fresh-uuid";
        startListening();
    }
    void startListening() {
        start();
        QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                         [this](const QString& text) { messages << text; });
        journal.calls.clear();
    }
};

TEST_F(TunnelFlowTest, ConnectRefreshesAccessStoresItThenStartsTheTunnel) {
    startSignedIn("gone");
    QStringList progress;
    QObject::connect(workbench.get(), &VpnWorkbenchState::stateChanged,
                     [&] { progress << state().statusMessage; });
    runTask(workbench->connect());

    EXPECT_EQ(progress.mid(progress.indexOf("Refreshing VPN access...")).first(3),
              (QStringList{"Refreshing VPN access...", "Preparing VPN via Region a...",
                           "Starting Xray..."}))
        << progress.join('\n').toStdString();
    EXPECT_LT(journal.indexOf("settings.save"), journal.indexOf("desktop.connect"));
    EXPECT_LT(journal.indexOf("session.save"), journal.indexOf("settings.save"));
    ASSERT_TRUE(desktop.connectedWith.has_value());
    EXPECT_EQ(desktop.connectedWith->selectedRegionId(), "a") << "a stale id falls back";
    EXPECT_EQ(desktop.connectedWith->clientId(), "fresh-uuid");
    EXPECT_EQ(settings.stored, *desktop.connectedWith);
    EXPECT_EQ(sessions.stored->vpnAccess.uuid, "fresh-uuid");
    EXPECT_EQ(state().draft, settings.stored);
    EXPECT_TRUE(state().isRunning());
    EXPECT_EQ(state().statusMessage, kConnected);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(state().busy);
}

// The regions a connect receives say once what they left out; the connect goes on.
TEST_F(TunnelFlowTest, ConnectSaysWhatTheRegionListLeftOut) {
    startSignedIn("b");
    api.regions = {sampleRegion("a"), sampleRegion("b")};
    api.regionsLeftOut = 3;
    runTask(workbench->connect());
    EXPECT_EQ(messages, QStringList{"3 regions could not be read and are not shown."});
    EXPECT_EQ(state().regions.size(), 2);
    EXPECT_EQ(desktop.connectedWith->selectedRegionId(), "b");
    EXPECT_EQ(state().statusMessage, kConnected);
}

TEST_F(TunnelFlowTest, RestartRecommendationNamesTheApps) {
    struct Row {
        QStringList apps;
        std::optional<QString> expected;
    } rows[] = {
        {{}, std::nullopt},
        {{"Browser"}, "Reopen Browser if it was already open before you connected."},
        {{"A", "B"}, "Reopen A and B if it was already open before you connected."},
        {{"A", "B", "C"}, "Reopen A, B and C if it was already open before you connected."},
    };
    for (const auto& row : rows) {
        DesktopSessionStatus status;
        status.isRunning = true;
        status.restartRecommendedAppNames = row.apps;
        EXPECT_EQ(restartRecommendationMessage(status), row.expected);
        status.isRunning = false;
        EXPECT_EQ(restartRecommendationMessage(status), std::nullopt);
    }

    startSignedIn();
    desktop.connectReply.restartRecommendedAppNames = {"A", "B", "C"};
    runTask(workbench->connect());
    const QString recommendation = "Reopen A, B and C if it was already open before you connected.";
    EXPECT_EQ(state().statusMessage, kConnected + " " + recommendation);
    EXPECT_EQ(messages, QStringList{recommendation});
    // The poll's connected text keeps the recommendation while the host reports the apps.
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(state().statusMessage,
              "Connected as ann@example.com. Tamrel is routing managed apps through the VPN "
              "path. " +
                  recommendation);
}

TEST_F(TunnelFlowTest, ConnectFailures) {
    struct Row {
        const char* name;
        std::function<void(TunnelFlowTest&)> arrange;
        QString status;
        QStringList messages;
        bool signedIn;
        bool stored;  // the refreshed session and record reached the stores
    } rows[] = {
        {"no region",
         [](TunnelFlowTest& t) {
             t.api.profile.servers.clear();
             t.api.regions.clear();
         },
         "No VPN regions are available for this account.",
         {"No VPN regions are available for this account."},
         true,
         false},
        {"service error",
         [](TunnelFlowTest& t) {
             t.api.currentUserError = accountError(500, "internal", "Try again later.");
         },
         "Try again later.",
         {"Try again later."},
         true,
         false},
        {"session ended",
         [](TunnelFlowTest& t) {
             t.api.currentUserError =
                 accountError(401, "session_expired", "Your session has expired.");
         },
         "Your session has expired.",
         {"Your session has expired."},
         false,
         false},
        {"core exited",
         [](TunnelFlowTest& t) {
             t.desktop.connectReply =
                 DesktopSessionStatus{.lastError = "Xray exited with code 23."};
         },
         "Xray exited with code 23.",
         {},
         true,
         true},
        {"core exited without a reason",
         [](TunnelFlowTest& t) { t.desktop.connectReply = DesktopSessionStatus{}; },
         "Xray did not stay running.",
         {},
         true,
         true},
        {"launch refused",
         [](TunnelFlowTest& t) {
             t.desktop.connectError = std::make_exception_ptr(ChannelCallException(
                 "XRAY_LAUNCH_FAILED", "Xray was not found.", engine::ChannelValue()));
         },
         "Xray was not found.",
         {"Xray was not found."},
         true,
         true},
        {"launch refused without a message",
         [](TunnelFlowTest& t) {
             t.desktop.connectError = std::make_exception_ptr(
                 ChannelCallException("XRAY_LAUNCH_FAILED", "", engine::ChannelValue()));
         },
         "XRAY_LAUNCH_FAILED",
         {"XRAY_LAUNCH_FAILED"},
         true,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        api.currentUserError = nullptr;
        api.regions.clear();
        desktop.connectReply = DesktopSessionStatus{.isRunning = true};
        desktop.connectError = nullptr;
        desktop.statusReply = {};
        messages.clear();
        startSignedIn();
        const VpnDraft before = state().draft;
        row.arrange(*this);
        runTask(workbench->connect());
        EXPECT_EQ(state().statusMessage, row.status);
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(state().session.has_value(), row.signedIn);
        EXPECT_EQ(journal.contains("session.save"), row.stored);
        if (desktop.connectError) {
            // A refused launch keeps the shown record; the stores were already written.
            EXPECT_EQ(state().draft, before);
            EXPECT_EQ(state().regions.size(), 2);
        }
        EXPECT_FALSE(state().isRunning());
        EXPECT_FALSE(state().busy);
    }
}

// Without whitelist rules the tunnel would route nothing: connect fetches them first, and a
// tunnel that still has none says so rather than "Connected". A whitelist that holds no rule
// counts as none.
TEST_F(TunnelFlowTest, ConnectWithoutWhitelistRulesFetchesThemOrSaysItHasNone) {
    const QString without = QStringLiteral(
        "Connected without a whitelist, so no app is routed through the VPN yet. Disconnect and "
        "connect again to retry loading it.");
    const QString polledWithout = QStringLiteral(
        "Connected as ann@example.com without a whitelist, so no app is routed through the VPN "
        "yet. Disconnect and connect again to retry loading it.");
    struct Row {
        const char* name;
        QString storedHash;                               // stored with no rule
        std::optional<RemoteWhitelistSnapshot> snapshot;  // nothing: not modified
        std::exception_ptr error;
        QStringList routed;  // the entries the tunnel started with
        QString status;
        QString polled;
    } rows[] = {
        {"fetched",
         "",
         RemoteWhitelistSnapshot({"new.example"}, {}, "def"),
         nullptr,
         {"new.example"},
         kConnected,
         "Connected as ann@example.com. Tamrel is routing managed apps through the VPN path."},
        {"suffix rules only",
         "",
         RemoteWhitelistSnapshot({}, {"corp.example"}, "def"),
         nullptr,
         {},
         kConnected,
         "Connected as ann@example.com. Tamrel is routing managed apps through the VPN path."},
        {"failed",
         "",
         std::nullopt,
         std::make_exception_ptr(NetworkException("Host not found")),
         {},
         without + " The whitelist could not be loaded: Host not found.",
         polledWithout},
        {"not modified", "", std::nullopt, nullptr, {}, without, polledWithout},
        {"fetched, holding no rule",
         "",
         RemoteWhitelistSnapshot({}, {}, "def"),
         nullptr,
         {},
         without,
         polledWithout},
        {"stored, holding no rule", "abc", std::nullopt, nullptr, {}, without, polledWithout},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Nothing at start ("not modified"); then what the row says, at connect.
        whitelist.snapshot.reset();
        whitelist.error = nullptr;
        startSignedIn("b", row.storedHash, {});
        whitelist.snapshot = row.snapshot;
        whitelist.error = row.error;
        runTask(workbench->connect());

        EXPECT_LT(journal.indexOf("whitelist.fetch " + row.storedHash),
                  journal.indexOf("desktop.connect"));
        ASSERT_TRUE(desktop.connectedWith.has_value());
        EXPECT_EQ(desktop.connectedWith->whitelistEntries(), row.routed);
        EXPECT_EQ(settings.stored, *desktop.connectedWith) << "whitelist and region both stored";
        EXPECT_EQ(state().statusMessage, row.status);
        runTask(workbench->refreshDesktopStatus());
        EXPECT_EQ(state().statusMessage, row.polled);
    }

    // A stored whitelist is used as it is.
    whitelist.snapshot.reset();
    whitelist.error = nullptr;
    startSignedIn();
    runTask(workbench->connect());
    EXPECT_FALSE(journal.contains("whitelist.fetch abc"));
    EXPECT_EQ(state().statusMessage, kConnected);
}

// The service's fresh values are checked before anything is stored or the host is asked.
TEST_F(TunnelFlowTest, ConnectRefusesARegionTheTunnelCannotUseAndAnotherStillConnects) {
    // No stored whitelist either: its fetch would store one.
    startSignedIn("b", QString());
    api.profile.servers[1].security = "none";
    const VpnDraft stored = settings.stored;
    const VpnDraft shown = state().draft;
    runTask(workbench->connect());

    const QString refusal =
        "The region “Region b” cannot be used: its connection security is “none”, but Tamrel "
        "can only use REALITY. Choose another region or ask your provider.";
    EXPECT_EQ(state().statusMessage, refusal);
    EXPECT_EQ(messages, QStringList{refusal});
    for (const char* call :
         {"whitelist.fetch ", "session.save", "settings.save", "desktop.connect"})
        EXPECT_FALSE(journal.contains(call)) << call;
    EXPECT_EQ(settings.stored, stored);
    EXPECT_EQ(state().draft, shown);
    EXPECT_FALSE(state().isRunning());
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(state().tunnelChange, TunnelChange::none);

    whitelist.snapshot = RemoteWhitelistSnapshot({"new.example"}, {}, "def");
    runTask(workbench->changeRegion("a"));
    runTask(workbench->connect());
    ASSERT_TRUE(desktop.connectedWith.has_value());
    EXPECT_EQ(desktop.connectedWith->selectedRegionId(), "a");
    EXPECT_EQ(state().statusMessage, kConnected);
}

TEST_F(TunnelFlowTest, ConnectWithoutASessionOnlyAsksToSignIn) {
    startListening();
    runTask(workbench->connect());
    EXPECT_EQ(messages, QStringList{"Sign in before connecting."});
    EXPECT_TRUE(journal.calls.isEmpty());
    EXPECT_EQ(state().statusMessage, "Sign in to connect.");
}

TEST_F(TunnelFlowTest, DisconnectOutcomes) {
    struct Row {
        const char* name;
        DesktopSessionStatus reply;
        std::exception_ptr error;
        QString status;
        QStringList messages;
    } rows[] = {
        {"stopped", {}, nullptr, "Disconnected.", {}},
        {"still running", {.isRunning = true}, nullptr, "Disconnect is still in progress.", {}},
        {"still running with a reason",
         {.isRunning = true, .lastError = "Could not restore the proxy."},
         nullptr,
         "Could not restore the proxy.",
         {}},
        {"call failed",
         {},
         std::make_exception_ptr(ChannelCallException("XRAY_STOP_FAILED", "Could not stop Xray.",
                                                      engine::ChannelValue())),
         "Could not stop Xray.",
         {"Could not stop Xray."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        desktop.statusReply = DesktopSessionStatus{.isRunning = true};
        startListening();  // signed out with a route still active
        desktop.disconnectReply = row.reply;
        desktop.disconnectError = row.error;
        runTask(workbench->disconnect());
        EXPECT_EQ(state().statusMessage, row.status);
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(state().isRunning(), row.error ? true : row.reply.isRunning);
        EXPECT_FALSE(state().busy);
    }
    desktop.disconnectError = nullptr;
    desktop.disconnectReply = {};
    runTask(workbench->disconnect());
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(state().statusMessage, "Sign in to connect.");
}

// What each operation does to the tunnel is in the state while it runs, and only then.
TEST_F(TunnelFlowTest, TheTunnelChangeUnderWayIsInTheState) {
    struct Row {
        const char* name;
        std::function<QCoro::Task<>(VpnWorkbenchState&)> operation;
        TunnelChange change;
    } rows[] = {
        {"connect", [](VpnWorkbenchState& w) { return w.connect(); }, TunnelChange::starting},
        {"disconnect", [](VpnWorkbenchState& w) { return w.disconnect(); }, TunnelChange::stopping},
        {"sign-out while connected", [](VpnWorkbenchState& w) { return w.signOut(); },
         TunnelChange::stopping},
        {"password change", [](VpnWorkbenchState& w) { return w.changePassword(); },
         TunnelChange::none},
    };
    dialogs.passwordChange = PasswordChangeRequest{"old", "new"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startSignedIn();
        if (row.change == TunnelChange::stopping)
            runTask(workbench->connect());
        QList<TunnelChange> whileBusy;
        QObject::connect(workbench.get(), &VpnWorkbenchState::stateChanged, [&] {
            if (state().busy)
                whileBusy << state().tunnelChange;
        });
        runTask(row.operation(*workbench));
        ASSERT_FALSE(whileBusy.isEmpty());
        EXPECT_EQ(whileBusy, QList<TunnelChange>(whileBusy.size(), row.change));
        EXPECT_EQ(state().tunnelChange, TunnelChange::none);
        EXPECT_FALSE(state().busy);
    }
}

// The host answers a connect only once the core accepts connections, which may take seconds;
// a Disconnect meanwhile ends that wait, and the disconnect alone says how it ended.
TEST_F(TunnelFlowTest, ADisconnectEndsAConnectThatWaitsForTheCore) {
    struct Row {
        const char* name;
        bool cancelAnsweredFirst;  // else the disconnect's reply comes first
    } rows[] = {{"the cancelled connect answered first", true},
                {"the disconnect answered first", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        desktop.connectWaitsForDisconnect = true;
        startSignedIn();
        QList<bool> busy;
        QStringList lines;
        QObject::connect(workbench.get(), &VpnWorkbenchState::stateChanged, [&] {
            busy << state().busy;
            if (lines.isEmpty() || lines.last() != state().statusMessage)
                lines << state().statusMessage;
        });
        auto connecting = workbench->connect();
        settle();
        ASSERT_TRUE(journal.contains("desktop.connect"));
        EXPECT_EQ(state().statusMessage, "Starting Xray...");
        EXPECT_TRUE(state().busy);
        EXPECT_TRUE(state().tunnelStartWaiting);
        EXPECT_TRUE(state().offersDisconnect());
        EXPECT_EQ(state().tunnelChange, TunnelChange::starting);

        Gate disconnectHeld;
        if (row.cancelAnsweredFirst)
            desktop.disconnectGate = &disconnectHeld;
        auto stopping = workbench->disconnect();
        EXPECT_FALSE(state().tunnelStartWaiting) << "Disconnect is offered for the wait only";
        EXPECT_EQ(state().tunnelChange, TunnelChange::stopping);
        EXPECT_TRUE(state().busy) << "busy until both have ended";
        settle();
        if (row.cancelAnsweredFirst) {
            EXPECT_TRUE(state().busy) << "the connect has ended, the disconnect has not";
        }
        disconnectHeld.open();
        runTask(std::move(stopping));
        runTask(std::move(connecting));

        EXPECT_EQ(lines.mid(lines.indexOf("Starting Xray...")),
                  (QStringList{"Starting Xray...", "Stopping...", "Disconnected."}));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_FALSE(state().isRunning());
        EXPECT_FALSE(state().busy);
        EXPECT_FALSE(state().tunnelStartWaiting);
        EXPECT_EQ(state().tunnelChange, TunnelChange::none);
        EXPECT_EQ(busy.indexOf(false), busy.size() - 1) << "never idle in between";
        EXPECT_EQ(journal.calls.count("desktop.disconnect"), 1);
        desktop.disconnectGate = nullptr;
        desktop.connectWaitsForDisconnect = false;
    }
}

// The connect call goes out only once its configuration is built: a disconnect can reach the
// host first, and the tunnel then starts all the same. It is stopped again; a failure of the
// start is still told, beside the disconnect's outcome.
TEST_F(TunnelFlowTest, AStartThatEndsAfterTheDisconnectIsStoppedOrToldOnce) {
    struct Row {
        const char* name;
        std::exception_ptr connectError;
        int disconnects;
        QStringList messages;
    } rows[] = {
        {"started anyway", nullptr, 2, {}},
        {"failed",
         std::make_exception_ptr(ChannelCallException("XRAY_LAUNCH_FAILED",
                                                      "Xray could not start: invalid port: x", {})),
         1,
         {"Xray could not start: invalid port: x"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        Gate connectHeld;
        desktop.connectGate = &connectHeld;
        desktop.connectError = row.connectError;
        startSignedIn();
        auto connecting = workbench->connect();
        settle();
        runTask(workbench->disconnect());
        EXPECT_EQ(state().statusMessage, "Disconnected.");
        EXPECT_TRUE(state().busy);
        connectHeld.open();
        runTask(std::move(connecting));
        EXPECT_EQ(journal.calls.count("desktop.disconnect"), row.disconnects);
        EXPECT_FALSE(state().isRunning());
        EXPECT_FALSE(desktop.statusReply.isRunning) << "the host's tunnel is down too";
        EXPECT_EQ(state().statusMessage, "Disconnected.");
        EXPECT_EQ(messages, row.messages);
        EXPECT_FALSE(state().busy);
        desktop.connectGate = nullptr;
        desktop.connectError = nullptr;
    }
}

class WhitelistRefreshTest : public WorkbenchFixture {};

// The fetch is told the whitelist held, its date included, so that it can refuse an older one;
// the one adopted is stored with its own date.
TEST_F(WhitelistRefreshTest, MergesTheWhitelistFieldsOnly) {
    const Instant heldAt = parseIso8601Instant("2026-03-01T12:00:00Z");
    const Instant newAt = parseIso8601Instant("2026-03-02T12:00:00Z");
    settings.stored = VpnDraft(kWorkbenchDefaults)
                          .copyWith({.selectedRegionId = "b",
                                     .whitelistEntries = QStringList{"old.example"},
                                     .whitelistPayloadSha256 = "abc",
                                     .whitelistGeneratedAt = heldAt});
    whitelist.snapshot =
        RemoteWhitelistSnapshot({"a.example", "b.example"}, {"corp.example"}, "def", 0, newAt);
    start();
    EXPECT_TRUE(journal.contains("whitelist.fetch abc"));
    ASSERT_TRUE(whitelist.lastHeld);
    EXPECT_EQ(whitelist.lastHeld->generatedAt, heldAt);
    EXPECT_EQ(settings.stored.whitelistEntries(), (QStringList{"a.example", "b.example"}));
    EXPECT_EQ(settings.stored.whitelistSuffixRules(), QStringList{"corp.example"});
    EXPECT_EQ(settings.stored.whitelistPayloadSha256(), "def");
    EXPECT_EQ(settings.stored.whitelistGeneratedAt(), newAt);
    EXPECT_EQ(settings.stored.selectedRegionId(), "b");
    EXPECT_EQ(state().draft, settings.stored);

    // A whitelist stored before its date was kept is held without one.
    settings.stored = VpnDraft(kWorkbenchDefaults).copyWith({.whitelistPayloadSha256 = "abc"});
    start();
    ASSERT_TRUE(whitelist.lastHeld);
    EXPECT_EQ(whitelist.lastHeld->payloadSha256, "abc");
    EXPECT_FALSE(whitelist.lastHeld->generatedAt);
    EXPECT_EQ(settings.stored.whitelistGeneratedAt(), newAt);
}

// The stored record stays as it is; a failure, unlike "not modified", is said on the status line.
TEST_F(WhitelistRefreshTest, NotModifiedOrFailedLeavesTheStoredRecordAlone) {
    const QString notLoaded = QStringLiteral(
        "The whitelist could not be loaded: Host not found. Tamrel tries again when you "
        "connect.");
    const QStringList old{"old.example"};
    struct Row {
        std::exception_ptr error;
        QString storedHash;
        QStringList storedEntries;
        QString status;
    } rows[] = {
        {nullptr, "", {}, "Sign in to connect."},
        {nullptr, "abc", old, "Sign in to connect."},
        {std::make_exception_ptr(NetworkException("Host not found")), "", {}, notLoaded},
        // One that holds no rule is none to keep using.
        {std::make_exception_ptr(NetworkException("Host not found")), "abc", {}, notLoaded},
        {std::make_exception_ptr(CipherAuthenticationException("bad tag")), "abc", old,
         "The whitelist could not be updated: bad tag. Tamrel keeps using the one it has."},
        {std::make_exception_ptr(FormatException("Whitelist payload hash mismatch.")), "abc", old,
         "The whitelist could not be updated: Whitelist payload hash mismatch. Tamrel keeps "
         "using the one it has."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status.toStdString());
        settings.stored = VpnDraft(kWorkbenchDefaults)
                              .copyWith({.whitelistEntries = row.storedEntries,
                                         .whitelistPayloadSha256 = row.storedHash});
        const VpnDraft stored = settings.stored;
        settings.saves = 0;
        whitelist.snapshot.reset();
        whitelist.error = row.error;
        start();
        EXPECT_EQ(settings.saves, 0);
        EXPECT_EQ(settings.stored, stored);
        EXPECT_EQ(state().statusMessage, row.status);
        EXPECT_EQ(state().whitelistDroppedValues, std::nullopt);
    }
}

// A whitelist that lands after the window has closed is merged into the record as stored then:
// a sign-out in between has blanked the credentials, and they must not come back.
TEST_F(WhitelistRefreshTest, LandingAfterTheWindowClosedKeepsASignOutsBlankCredentials) {
    storeSignedIn("ann@example.com", "user", {sampleRegion("a")});
    whitelist.snapshot = RemoteWhitelistSnapshot({"new.example"}, {}, "def");
    Gate held;
    whitelist.gate = &held;
    start();
    runTask(workbench->signOut());
    ASSERT_TRUE(settings.stored.clientId().isEmpty());
    workbench.reset();
    held.open();
    settle();
    EXPECT_EQ(settings.stored.whitelistEntries(), QStringList{"new.example"});
    EXPECT_TRUE(settings.stored.clientId().isEmpty());
    EXPECT_TRUE(settings.stored.realityPassword().isEmpty());
    EXPECT_TRUE(settings.stored.shortId().isEmpty());
}

// While an operation has the status line, a failed refresh goes to the message bar instead, once.
TEST_F(WhitelistRefreshTest, AFailureDuringAnOperationIsShownInTheMessageBar) {
    Gate whitelistHeld, signInHeld;
    whitelist.gate = &whitelistHeld;
    whitelist.error = std::make_exception_ptr(NetworkException("Host not found"));
    api.loginGate = &signInHeld;
    start();
    QStringList messages;
    QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                     [&](const QString& text) { messages << text; });
    workbench->emailField().setText("ann@example.com");
    workbench->passwordField().setText("secret");
    auto signingIn = workbench->signIn();
    whitelistHeld.open();
    settle();
    EXPECT_EQ(state().statusMessage, "Signing in...");
    EXPECT_EQ(messages, QStringList{"The whitelist could not be loaded: Host not found. Tamrel "
                                    "tries again when you connect."});
    signInHeld.open();
    runTask(std::move(signingIn));
}

TEST_F(WhitelistRefreshTest, RecordsHowManyRulesTheFetchLeftOut) {
    whitelist.snapshot = RemoteWhitelistSnapshot({"a.example"}, {}, "def", 4);
    start();
    EXPECT_EQ(state().whitelistDroppedValues, 4);
    EXPECT_EQ(state().draft.whitelistEntries(), QStringList{"a.example"});
}

TEST_F(WhitelistRefreshTest, OverlappingConnectAndRefreshesKeepEachOthersFields) {
    sessions.stored =
        sampleSession("ann@example.com", "user", {sampleRegion("a"), sampleRegion("b")});
    api.user = sessions.stored->user;
    api.profile = sessions.stored->vpnAccess;
    api.profile.uuid = "fresh-uuid";
    whitelist.snapshot = RemoteWhitelistSnapshot({"new.example"}, {}, "def");
    Gate whitelistHeld, refreshHeld, saveHeld;
    whitelist.gate = &whitelistHeld;
    api.currentUserGate = &refreshHeld;
    start();

    // The account refresh and connect both wait on the service; the whitelist lands first,
    // and its save is still under way when the account refresh saves.
    auto connecting = workbench->connect();
    settings.saveGate = &saveHeld;
    whitelistHeld.open();
    settle();
    refreshHeld.open();
    settle();
    saveHeld.open();
    runTask(std::move(connecting));
    settle();

    ASSERT_TRUE(desktop.connectedWith.has_value());
    const VpnDraft* drafts[] = {&settings.stored, &state().draft, &*desktop.connectedWith};
    for (const VpnDraft* draft : drafts) {
        EXPECT_EQ(draft->whitelistEntries(), QStringList{"new.example"});
        EXPECT_EQ(draft->clientId(), "fresh-uuid");
        EXPECT_EQ(draft->selectedRegionId(), "a");
    }
}

}  // namespace
}  // namespace tamrel::test
