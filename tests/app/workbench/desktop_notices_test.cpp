// The desktop notices of the workbench controller: one for each thing that happened without the
// user asking, none for what the user just did.

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel {

void PrintTo(const DesktopNotice& notice, std::ostream* out) {
    *out << '"' << notice.title.toStdString() << ": " << notice.body.toStdString() << '"';
}

namespace test {
namespace {

class DesktopNoticeTest : public WorkbenchFixture {
protected:
    // Signed in on two regions with a stored whitelist, the tunnel up, no notice so far.
    void startConnected() {
        storeSignedIn("ann@example.com", "user", {sampleRegion("a"), sampleRegion("b")});
        settings.stored = settings.stored.copyWith(
            {.whitelistEntries = QStringList{"a.example"}, .whitelistPayloadSha256 = "abc"});
        whitelist.error = nullptr;
        desktop.statusReply = {};
        desktop.connectReply = {.isRunning = true};
        desktop.disconnectReply = {};
        start();
        runTask(workbench->connect());
        ASSERT_TRUE(state().isRunning());
        notifications.shown.clear();
    }

    // Two poll ticks: the second sees what the first saw.
    void pollTwice() {
        runTask(workbench->refreshDesktopStatus());
        runTask(workbench->refreshDesktopStatus());
    }
};

TEST_F(DesktopNoticeTest, TheTunnelEndingOnItsOwnIsToldOnceWithTheHostsReason) {
    struct Row {
        std::optional<QString> lastError;
        QString body;
    } rows[] = {
        {"Xray exited with status 9.",
         "The VPN connection ended on its own: Xray exited with status 9. Apps are no longer "
         "routed through the VPN."},
        {"  failed to read config  ",
         "The VPN connection ended on its own: failed to read config. Apps are no longer routed "
         "through the VPN."},
        {"   ", "The VPN connection ended on its own. Apps are no longer routed through the VPN."},
        {std::nullopt,
         "The VPN connection ended on its own. Apps are no longer routed through the VPN."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body.toStdString());
        startConnected();
        desktop.statusReply = {.isRunning = false, .lastError = row.lastError};
        pollTwice();
        const QList<DesktopNotice> once{{"Tamrel disconnected", row.body}};
        EXPECT_EQ(notifications.shown, once);
        EXPECT_FALSE(state().isRunning());
    }
}

TEST_F(DesktopNoticeTest, TheHostsNewsOfTheTunnelEndingIsShownAtOnceAndToldOnce) {
    startConnected();
    EXPECT_TRUE(desktop.listening());
    desktop.push({.isRunning = false, .lastError = "Xray exited with status 9."});
    // At once, without a poll.
    EXPECT_FALSE(state().isRunning());
    EXPECT_EQ(state().statusMessage, "Xray exited with status 9.");
    ASSERT_EQ(notifications.shown.size(), 1);
    pollTwice();
    EXPECT_EQ(notifications.shown.size(), 1);
}

TEST_F(DesktopNoticeTest, TheHostsNewsWaitsForAConnectUnderWayToSayItself) {
    startConnected();
    runTask(workbench->disconnect());
    Gate connecting;
    desktop.connectGate = &connecting;
    auto connect = workbench->connect();
    const QString progress = state().statusMessage;
    desktop.push({.isRunning = false, .lastError = "Xray exited with status 9."});
    EXPECT_EQ(state().statusMessage, progress);
    connecting.open();
    runTask(std::move(connect));
    EXPECT_TRUE(state().isRunning());
    EXPECT_TRUE(notifications.shown.isEmpty());
}

// The user stopped it, or it never came up after the user's connect: the window says so. Nor
// does a poll's answer that an operation overtook count.
TEST_F(DesktopNoticeTest, ATunnelTheUserStoppedOrStartedIsNotTold) {
    struct Row {
        const char* name;
        std::function<void(DesktopNoticeTest&)> act;
    } rows[] = {
        {"disconnect",
         [](DesktopNoticeTest& t) {
             runTask(t.workbench->disconnect());
         }},
        {"sign-out",
         [](DesktopNoticeTest& t) {
             runTask(t.workbench->signOut());
         }},
        {"connect that does not stay up",
         [](DesktopNoticeTest& t) {
             runTask(t.workbench->disconnect());
             t.desktop.connectReply = {.isRunning = false, .lastError = "Xray exited at once."};
             runTask(t.workbench->connect());
         }},
        {"poll from before a disconnect and connect, answering after them",
         [](DesktopNoticeTest& t) {
             Gate held;
             t.desktop.statusGate = &held;
             auto polling = t.workbench->refreshDesktopStatus();
             runTask(t.workbench->disconnect());
             runTask(t.workbench->connect());
             // What the host said before the connect.
             t.desktop.statusReply = {};
             t.desktop.statusGate = nullptr;
             held.open();
             runTask(std::move(polling));
             t.desktop.statusReply = {.isRunning = true};
         }},
        {"poll answering while a disconnect is under way",
         [](DesktopNoticeTest& t) {
             Gate pollHeld, disconnectHeld;
             t.desktop.statusGate = &pollHeld;
             t.desktop.disconnectGate = &disconnectHeld;
             auto polling = t.workbench->refreshDesktopStatus();
             auto disconnecting = t.workbench->disconnect();
             // The host has stopped the tunnel; the disconnect has not heard yet.
             t.desktop.statusReply = {};
             t.desktop.statusGate = nullptr;
             pollHeld.open();
             runTask(std::move(polling));
             t.desktop.disconnectGate = nullptr;
             disconnectHeld.open();
             runTask(std::move(disconnecting));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startConnected();
        row.act(*this);
        pollTwice();
        EXPECT_TRUE(notifications.shown.isEmpty());
    }
}

TEST_F(DesktopNoticeTest, ASessionEndedByABackgroundRefreshIsToldOnce) {
    struct Row {
        std::exception_ptr error;
        QList<DesktopNotice> notices;
    } rows[] = {
        {accountError(401, "session_expired", "Your session has expired."),
         {{"Signed out of Tamrel", "Your session has expired. Sign in again to connect."}}},
        {accountError(403, "user_disabled", "This account is disabled"),
         {{"Signed out of Tamrel", "This account is disabled. Sign in again to connect."}}},
        {accountError(500, "internal", "Try again later."), {}},
        {std::make_exception_ptr(NetworkException("Host not found")), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notices.isEmpty() ? "none" : row.notices.first().body.toStdString());
        api.currentUserError = nullptr;
        startConnected();
        api.currentUserError = row.error;
        runTask(workbench->refreshAccountSession());
        // Nothing left to refresh once signed out, nothing new for the next refresh.
        runTask(workbench->refreshAccountSession());
        EXPECT_EQ(notifications.shown, row.notices);
    }
}

// The user asked to connect; the window tells why it signed out.
TEST_F(DesktopNoticeTest, ASessionEndedWhileTheUserConnectsIsNotTold) {
    startConnected();
    runTask(workbench->disconnect());
    api.currentUserError = accountError(401, "session_expired", "Your session has expired.");
    runTask(workbench->connect());
    EXPECT_FALSE(state().session.has_value());
    EXPECT_TRUE(notifications.shown.isEmpty());
}

TEST_F(DesktopNoticeTest, AFailedWhitelistUpdateIsToldWhileTheStoredOneStaysInUse) {
    const QStringList stored{"a.example"};
    struct Row {
        const char* name;
        QString storedHash;
        QStringList storedEntries;
        std::exception_ptr error;
        std::optional<RemoteWhitelistSnapshot> snapshot;
        QList<DesktopNotice> notices;
    } rows[] = {
        {"failed with a stored whitelist",
         "abc",
         stored,
         std::make_exception_ptr(NetworkException("Host not found")),
         std::nullopt,
         {{"Whitelist not updated",
           "The whitelist could not be updated: Host not found. Tamrel "
           "keeps using the one it has."}}},
        // The window says the next connect tries again.
        {"failed without one",
         "",
         {},
         std::make_exception_ptr(NetworkException("Host not found")),
         std::nullopt,
         {}},
        // Nothing is routed by it, so nothing goes on outdated.
        {"failed with one that holds no rule",
         "abc",
         {},
         std::make_exception_ptr(NetworkException("Host not found")),
         std::nullopt,
         {}},
        {"refused as older",
         "abc",
         stored,
         std::make_exception_ptr(
             WhitelistRefused("The service offered an older whitelist than the one in use.")),
         std::nullopt,
         {{"Whitelist not updated",
           "The whitelist could not be updated: The service offered an older whitelist than the "
           "one in use. Tamrel keeps using the one it has."}}},
        {"current", "abc", stored, nullptr, std::nullopt, {}},
        {"updated", "abc", stored, nullptr, RemoteWhitelistSnapshot({"b.example"}, {}, "def"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        notifications.shown.clear();
        settings.stored = VpnDraft(kWorkbenchDefaults)
                              .copyWith({.whitelistEntries = row.storedEntries,
                                         .whitelistPayloadSha256 = row.storedHash});
        whitelist.error = row.error;
        whitelist.snapshot = row.snapshot;
        start();
        EXPECT_EQ(notifications.shown, row.notices);
    }
}

}  // namespace
}  // namespace test
}  // namespace tamrel
