#include "workbench/vpn_workbench_state.h"

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"
#include "workbench/status_texts.h"

namespace tamrel::test {
namespace {

const QString kRouteStillActive =
    QStringLiteral("A VPN route is still active. Sign in to refresh access or disconnect it.");

class WorkbenchStartTest : public WorkbenchFixture {};

TEST_F(WorkbenchStartTest, StoredSessionShowsItsRegionsAndEmailBeforeTheRefreshAnswers) {
    sessions.stored = sampleSession("ann@example.com", "user", {sampleRegion("a")});
    Gate refreshHeld;
    api.currentUserGate = &refreshHeld;
    start();

    EXPECT_FALSE(state().loading);
    EXPECT_EQ(state().regions.size(), 1);
    EXPECT_EQ(workbench->emailField().text(), "ann@example.com");
    EXPECT_EQ(state().statusMessage, "Signed in as ann@example.com.");
    EXPECT_TRUE(journal.contains("currentUser token-ann@example.com"));
    EXPECT_TRUE(journal.contains("desktop.status"));
    refreshHeld.open();
    settle();
}

TEST_F(WorkbenchStartTest, NoSessionWithATunnelStillRunningSaysSo) {
    desktop.statusReply.isRunning = true;
    start();
    EXPECT_EQ(state().statusMessage, kRouteStillActive);
    EXPECT_TRUE(state().isRunning());
    EXPECT_FALSE(journal.contains("currentUser"));
}

TEST_F(WorkbenchStartTest, UnreadableSettingsStartFromTheDefaults) {
    settings.loadError = std::make_exception_ptr(FormatException("not JSON"));
    start();
    EXPECT_FALSE(state().loading);
    EXPECT_EQ(state().draft, VpnDraft(kWorkbenchDefaults));
    EXPECT_EQ(state().statusMessage, "Sign in to connect.");
}

// A start signed out for a reason (the keyring away, damaged state reset) says so once in the
// message bar and keeps it on the status line until the user signs in or out.
TEST_F(WorkbenchStartTest, ANoticeOfTheStoredStateIsShownUntilTheUserActs) {
    const QString notices[] = {
        QStringLiteral("Signed out for now. The keyring that holds the session key is locked. "
                       "Your saved session is kept, and Tamrel tries again at the next start."),
        kDamagedStoredStateNotice,
    };
    for (const QString& notice : notices) {
        SCOPED_TRACE(notice.toStdString());
        sessions.stored.reset();
        sessions.loadNotice = notice;
        QStringList messages;
        make();
        QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                         [&messages](const QString& text) { messages << text; });
        workbench->initState();
        settle();
        EXPECT_EQ(state().statusMessage, notice);
        runTask(workbench->refreshDesktopStatus());
        EXPECT_EQ(state().statusMessage, notice) << "the poll keeps it";
        EXPECT_EQ(messages, QStringList{notice});

        api.session = sampleSession("ann@example.com", "user", {sampleRegion("a")});
        workbench->emailField().setText("ann@example.com");
        workbench->passwordField().setText("pw");
        runTask(workbench->signIn());
        EXPECT_EQ(state().statusMessage, "Signed in as ann@example.com.");
        runTask(workbench->signOut());
        runTask(workbench->refreshDesktopStatus());
        EXPECT_EQ(state().statusMessage, "Sign in to connect.");
        EXPECT_EQ(messages.count(notice), 1) << "told once";
    }
}

TEST_F(WorkbenchStartTest, ClosingWhileLoadingEndsQuietly) {
    Gate held;
    sessions.loadGate = &held;
    make().initState();
    settle();
    workbench.reset();
    held.open();
    settle();
    EXPECT_FALSE(journal.contains("desktop.status"));
}

TEST(WorkbenchStatusMessageTest, FollowsSessionAndTunnel) {
    const auto user = sampleSession("ann@example.com", "user", {});
    const auto admin = sampleSession("root@example.com", "admin", {});
    const auto roleCase = sampleSession("boss@example.com", "Admin", {});
    struct Row {
        std::optional<AccountSession> session;
        bool running;
        QString expected;
        bool withWhitelist = true;
    } rows[] = {
        {std::nullopt, false, "Sign in to connect."},
        {std::nullopt, true, kRouteStillActive},
        {user, false, "Signed in as ann@example.com."},
        {admin, false, "Signed in as admin."},
        {roleCase, false, "Signed in as boss@example.com."},
        {user, true,
         "Connected as ann@example.com. Tamrel is routing managed apps through the VPN path."},
        // A tunnel without a whitelist routes nothing through the VPN.
        {user, true,
         "Connected as ann@example.com without a whitelist, so no app is routed through the VPN "
         "yet. Disconnect and connect again to retry loading it.",
         false},
        {user, false, "Signed in as ann@example.com.", false},
        {std::nullopt, true, kRouteStillActive, false},
    };
    for (const auto& row : rows) {
        DesktopSessionStatus status;
        status.isRunning = row.running;
        EXPECT_EQ(buildStatusMessage(row.session, status, row.withWhitelist), row.expected);
    }
}

class WorkbenchPollTest : public WorkbenchFixture {};

TEST_F(WorkbenchPollTest, ReportsLastErrorUnlessBlankAndSkipsUnchangedStatus) {
    start();
    QSignalSpy updates(workbench.get(), &VpnWorkbenchState::stateChanged);

    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(updates.size(), 0) << "the same status twice is no update";

    desktop.statusReply.lastError = QStringLiteral("  \t ");
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(state().statusMessage, "Sign in to connect.");
    EXPECT_EQ(updates.size(), 1) << "the status itself changed";

    desktop.statusReply.restartRecommendedAppNames = {"Browser"};
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(updates.size(), 1) << "the apps to restart take no part";

    // The core's version is shown while connected: a new one is an update.
    desktop.statusReply.xrayVersion = QStringLiteral("25.4.30");
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(updates.size(), 2);
    EXPECT_EQ(state().desktopStatus.xrayVersion, "25.4.30");

    desktop.statusReply.lastError = QStringLiteral("Xray exited with code 1.");
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(state().statusMessage, "Xray exited with code 1.");

    desktop.statusError = std::make_exception_ptr(StateException("channel gone"));
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(state().statusMessage, "Xray exited with code 1.");
}

TEST_F(WorkbenchPollTest, SkipsWhileLoadingAndWhileBusyUnlessForced) {
    Gate held;
    sessions.loadGate = &held;
    make().initState();
    settle();
    journal.calls.clear();
    runTask(workbench->refreshDesktopStatus(true));
    EXPECT_TRUE(journal.calls.isEmpty()) << "nothing is asked while loading";
    held.open();
    settle();

    Gate loginHeld;
    api.loginGate = &loginHeld;
    workbench->emailField().setText("ann@example.com");
    workbench->passwordField().setText("pw");
    auto signIn = workbench->signIn();
    ASSERT_TRUE(state().busy);
    journal.calls.clear();
    desktop.statusReply.isRunning = true;
    runTask(workbench->refreshDesktopStatus());
    EXPECT_TRUE(journal.calls.isEmpty());
    EXPECT_EQ(state().statusMessage, "Signing in...");
    runTask(workbench->refreshDesktopStatus(true));
    EXPECT_TRUE(state().isRunning());
    loginHeld.open();
    runTask(std::move(signIn));
}

}  // namespace
}  // namespace tamrel::test
