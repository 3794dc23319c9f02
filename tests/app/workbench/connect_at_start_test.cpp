// Connecting once at start, when the settings record asks for it.

#include <gtest/gtest.h>

#include <ostream>

#include "app/workbench/workbench_fixture.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::test {
namespace {

class ConnectAtStartTest : public WorkbenchFixture {
protected:
    // A signed-in account whose record last used region "b" of "a" and "b".
    void storeAccount(bool connectAtStart) {
        storeSignedIn("ann@example.com", "user", {sampleRegion("a"), sampleRegion("b")});
        settings.stored = settings.stored.copyWith({.whitelistEntries = QStringList{"a.example"},
                                                    .whitelistPayloadSha256 = QStringLiteral("h"),
                                                    .connectAtStart = connectAtStart});
    }
    qsizetype connects() const { return journal.calls.count("desktop.connect"); }
};

TEST_F(ConnectAtStartTest, ConnectsOnceAfterTheAccountRefreshToTheRegionLastUsed) {
    storeAccount(true);
    Gate refresh;
    api.currentUserGate = &refresh;
    start();
    EXPECT_EQ(connects(), 0) << "not before the account refresh has answered";

    refresh.open();
    api.currentUserGate = nullptr;
    settle();
    ASSERT_EQ(connects(), 1);
    EXPECT_EQ(desktop.connectedWith->selectedRegionId(), "b");
    EXPECT_TRUE(state().isRunning());
    EXPECT_EQ(state().statusMessage,
              QStringLiteral("Connected. Managed apps are routed through VPN."));
    EXPECT_FALSE(state().busy);

    // Later refreshes and a tunnel that ends are no new start.
    desktop.statusReply = DesktopSessionStatus{};
    runTask(workbench->refreshDesktopStatus(true));
    runTask(workbench->refreshAccountSession());
    settle();
    EXPECT_EQ(connects(), 1);
}

struct QuietStart {
    const char* name;
    bool connectAtStart;
    bool sessionStored;
    bool sessionEndsAtRefresh;
};

void PrintTo(const QuietStart& start, std::ostream* out) {
    *out << start.name;
}

class ConnectAtStartQuietTest : public ConnectAtStartTest,
                                public ::testing::WithParamInterface<QuietStart> {};

TEST_P(ConnectAtStartQuietTest, DoesNotConnect) {
    const QuietStart& row = GetParam();
    storeAccount(row.connectAtStart);
    if (!row.sessionStored)
        sessions.stored.reset();
    if (row.sessionEndsAtRefresh)
        api.currentUserError = accountError(401, "session_expired", "Your session has expired.");
    start();
    settle();
    EXPECT_EQ(connects(), 0);
    EXPECT_FALSE(state().isRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ConnectAtStartQuietTest,
    ::testing::Values(QuietStart{"Off", false, true, false},
                      QuietStart{"SignedOut", true, false, false},
                      QuietStart{"SessionEndedAtTheRefresh", true, true, true}),
    [](const ::testing::TestParamInfo<QuietStart>& start) { return start.param.name; });

TEST_F(ConnectAtStartTest, AFailedConnectIsNotTriedAgain) {
    storeAccount(true);
    desktop.connectError = std::make_exception_ptr(
        ChannelCallException("XRAY_START_FAILED", "Xray could not start.", engine::ChannelValue()));
    start();
    settle();
    ASSERT_EQ(connects(), 1);
    EXPECT_EQ(state().statusMessage, "Xray could not start.");
    EXPECT_FALSE(state().busy);

    runTask(workbench->refreshDesktopStatus(true));
    runTask(workbench->refreshAccountSession());
    settle();
    EXPECT_EQ(connects(), 1);
}

}  // namespace
}  // namespace tamrel::test
