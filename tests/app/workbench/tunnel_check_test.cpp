// The check through the tunnel on the workbench side: when the monitor checks, what it keeps and
// tells, and what the controller shows of it on the status line.

#include <gtest/gtest.h>

#include <QLocale>
#include <memory>

#include "app/workbench/workbench_fixture.h"
#include "workbench/tunnel_check_monitor.h"
#include "workbench/tunnel_check_texts.h"

namespace tamrel::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Drives the check that probes the VPN server through the local proxy entry, first on the monitor
// alone and then through the whole workbench controller. A started tunnel, a wake or a network
// change sets off a probe; its phase goes to the report callback and to phase(), and a failure
// also goes to the notifications. The controller turns the same phase into its status line. Time
// is a variable that the monitor tests move by hand, and a Gate holds a probe open so that a stop,
// a replacement or another operation can come in between.
const QString kChecking = QStringLiteral("Checking the VPN server...");
const QString kConnected = QStringLiteral("Connected. Managed apps are routed through VPN.");

// The sentence adds its own full stop after the reason, so callers pass the reason without one.
QString notAnswering(const QString& reason) {
    return "Connected, but the VPN server did not answer: " + reason +
           ". Check your network, or disconnect and connect again, perhaps through another "
           "region.";
}

// The monitor is declared last because it is built from the members above it. Members are
// destroyed in reverse order, so it also goes before the fakes and the list that its callbacks
// use.
class TunnelCheckMonitorTest : public ::testing::Test {
public:
    FakeTunnelProbe probe;
    FakeConnectivityEvents events;
    FakeNotifications notifications;
    QList<TunnelCheckPhase> reports;
    // Moves only when a test adds to it, so the one-minute limit is crossed without waiting.
    Clock::time_point now = Clock::now();
    // Held by pointer so that a test can destroy the monitor while a probe is still open.
    std::unique_ptr<TunnelCheckMonitor> monitor = std::make_unique<TunnelCheckMonitor>(
        probe, events, notifications, [this](const TunnelCheckPhase& phase) { reports << phase; },
        [this] { return now; });

    // Several short turns of the event loop, because work that runs in one turn may queue more for
    // the next.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(1);
    }
    // The clock moves before the signal, since the time that has passed is judged when the signal
    // arrives.
    void wake(std::chrono::seconds later) {
        now += later;
        emit events.resumed();
        settle();
    }
};

TEST_F(TunnelCheckMonitorTest, ChecksAStartedTunnelAndTellsOnceForEachStretchWithoutAnAnswer) {
    monitor->tunnelStarted("127.0.0.1", 10809);
    EXPECT_EQ(probe.checkedThrough, QStringList{"127.0.0.1:10809"});
    EXPECT_EQ(events.watchStarts, 1);
    // Both phases are there without settling: a probe with no gate answers within the call that
    // started it.
    EXPECT_EQ(reports, (QList<TunnelCheckPhase>{TunnelChecking{}, TunnelAnswered{84ms}}));
    EXPECT_EQ(monitor->phase(), TunnelCheckPhase(TunnelAnswered{84ms}));

    // The rows run against one tunnel and build on each other, so the notice count goes 1, 1, 1,
    // 2: the second failure continues the first stretch, and the answer in the third row ends it.
    const struct {
        TunnelProbeResult result;
        qsizetype notices;  // told so far
    } rechecks[] = {
        {TunnelNotAnswered{"Connection closed"}, 1},
        // Still not answering: not told again.
        {TunnelNotAnswered{"nothing came back within 5 seconds"}, 1},
        {TunnelAnswered{40ms}, 1},
        // Not answering again after an answer: told again.
        {TunnelNotAnswered{"Connection closed"}, 2},
    };
    for (const auto& recheck : rechecks) {
        reports.clear();
        probe.result = recheck.result;
        // One second past the limit, so each row really gets its check.
        wake(61s);
        // A recheck passes through TunnelChecking even when it ends in the same kind of phase as
        // the one before.
        EXPECT_EQ(reports,
                  (QList<TunnelCheckPhase>{
                      TunnelChecking{},
                      std::visit([](auto r) { return TunnelCheckPhase(r); }, recheck.result)}));
        EXPECT_EQ(notifications.shown.size(), recheck.notices);
    }
    EXPECT_EQ(notifications.shown.last().title, "VPN server not answering");
    EXPECT_EQ(notifications.shown.last().body,
              "Tamrel is connected, but the VPN server did not answer: Connection closed. Apps "
              "routed through the VPN may not load. Check your network, or disconnect and "
              "connect again, perhaps through another region.");
    // Five checks of one tunnel share a single watch on the events.
    EXPECT_EQ(events.watchStarts, 1);
}

TEST_F(TunnelCheckMonitorTest, WakingAndNetworkChangesCheckAtMostOnceAMinuteAndOnlyOnline) {
    monitor->tunnelStarted("127.0.0.1", 10809);
    // The steps share one clock. Counted from the connect they fall at 30, 60, 60, 120 and 120
    // seconds, with checks at 0, 60 and the second 120. Exactly sixty seconds is enough, and the
    // attempt skipped while offline does not use up the minute, or coming back online would not
    // check.
    const struct {
        const char* name;
        std::function<void(TunnelCheckMonitorTest&)> trigger;
        bool checks;
    } steps[] = {
        // The minute counts from the connect's own check.
        {"a wake 30 s on", [](auto& t) { t.wake(30s); }, false},
        {"a network change 60 s on",
         [](auto& t) {
             // Thirty more seconds make sixty since the connect. The refused wake must not have
             // restarted the minute, or this change would come too early as well.
             t.now += 30s;
             emit t.events.networkChanged();
         },
         true},
        {"another at once", [](auto& t) { emit t.events.networkChanged(); }, false},
        {"offline a minute later",
         [](auto& t) {
             t.events.offline = true;
             t.wake(60s);
         },
         false},
        // Back online is a change of its own.
        {"back online",
         [](auto& t) {
             t.events.offline = false;
             emit t.events.networkChanged();
         },
         true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const qsizetype before = probe.checkedThrough.size();
        step.trigger(*this);
        // Triggers that emit the signal themselves have not settled yet.
        settle();
        EXPECT_EQ(probe.checkedThrough.size(), before + (step.checks ? 1 : 0));
    }

    // One check at a time: a wake while one is under way starts none.
    Gate gate;
    // The probe notes the address before it waits at the gate, so a held check is already counted
    // in checkedThrough.
    probe.gate = &gate;
    wake(61s);
    EXPECT_EQ(monitor->phase(), TunnelCheckPhase(TunnelChecking{}));
    const qsizetype underWay = probe.checkedThrough.size();
    // The minute has passed again, so only the check still under way can hold this one back.
    wake(61s);
    EXPECT_EQ(probe.checkedThrough.size(), underWay);
    gate.open();
    settle();

    // A new tunnel is checked at once, however recent the last check.
    monitor->tunnelStarted("127.0.0.1", 20809);
    // The port differs from the first tunnel's, which shows that this entry belongs to the new
    // one.
    EXPECT_EQ(probe.checkedThrough.last(), "127.0.0.1:20809");
    // Without a tunnel, nothing.
    monitor->tunnelStopped();
    // Well past the minute, so the missing tunnel is the only reason not to check.
    wake(120s);
    EXPECT_EQ(probe.checkedThrough.last(), "127.0.0.1:20809");
    // The one entry added since the held check is the new tunnel's.
    EXPECT_EQ(probe.checkedThrough.size(), underWay + 1);
}

TEST_F(TunnelCheckMonitorTest, AResultForATunnelThatStoppedOrWasReplacedIsDropped) {
    Gate gate;
    probe.gate = &gate;
    probe.result = TunnelNotAnswered{"Connection closed"};
    monitor->tunnelStarted("127.0.0.1", 10809);
    monitor->tunnelStopped();
    // The phase is reset by the stop itself, not when the held probe returns.
    EXPECT_EQ(monitor->phase(), TunnelCheckPhase(TunnelNotChecked{}));
    // A newer tunnel's check is under way when the old one's result comes.
    probe.result = TunnelAnswered{30ms};
    // Host and port are the same as before, so the address cannot tell the old check from the new
    // one.
    monitor->tunnelStarted("127.0.0.1", 10809);
    // Drops everything up to the new check's TunnelChecking, leaving room only for what the gate
    // lets through.
    reports.clear();
    gate.open();
    settle();
    // Opening the gate releases both probes, but one result gets through.
    EXPECT_EQ(reports, (QList<TunnelCheckPhase>{TunnelAnswered{30ms}}));
    EXPECT_TRUE(notifications.shown.isEmpty());

    // And gone with the monitor: nothing is reported.
    Gate second;
    probe.gate = &second;
    wake(61s);
    monitor.reset();
    second.open();
    settle();
    // The two are the 30 ms answer from before and the TunnelChecking of the held check. A third
    // would mean that the probe called back after the monitor was gone.
    EXPECT_EQ(reports.size(), 2);
}

TEST(TunnelCheckTextsTest, ReasonsAreCutAndNumbersReadInTheLocale) {
    // A default-constructed QLocale copies the current default. That default holds for the whole
    // process, so it is put back below for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(tunnelRoundTripNote(TunnelAnswered{1234ms}), "VPN server answered in 1,234 ms");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(tunnelRoundTripNote(TunnelAnswered{1234ms}), "VPN server answered in 1.234 ms");
    QLocale::setDefault(before);
    // Without a round trip there is no time to show, hence no note at all.
    EXPECT_EQ(tunnelRoundTripNote(TunnelNotAnswered{"x"}), std::nullopt);

    EXPECT_EQ(tunnelCheckStatusMessage(TunnelChecking{}), kChecking);
    // These two phases have no line of their own, which leaves the status line to the controller's
    // usual text.
    EXPECT_EQ(tunnelCheckStatusMessage(TunnelAnswered{84ms}), std::nullopt);
    EXPECT_EQ(tunnelCheckStatusMessage(TunnelNotChecked{}), std::nullopt);
    // Outer spaces and the final full stop are trimmed, or the sentence would end in two stops.
    EXPECT_EQ(tunnelCheckStatusMessage(TunnelNotAnswered{" Connection closed. "}),
              notAnswering("Connection closed"));
    // 400 characters are cut to 299 and an ellipsis, 300 in all.
    const QString endless = QString(400, u'x');
    EXPECT_EQ(tunnelCheckStatusMessage(TunnelNotAnswered{endless}),
              notAnswering(QString(299, u'x') + u'…'));
}

// Runs the real controller with the probe held, so that the state during a check can be looked at
// before its result is let in. The gate belongs to the test and must stay alive while a probe
// waits at it.
class TunnelCheckFlowTest : public WorkbenchFixture {
protected:
    // Signed in with a stored whitelist; the check held at `gate` and finding `result`.
    void startSignedIn(TunnelProbeResult result, Gate& gate) {
        storeSignedIn("ann@example.com", "user", {sampleRegion("a")});
        // With a rule in store, connect has no need to fetch a whitelist and ends in the plain
        // connected text.
        settings.stored = settings.stored.copyWith(
            {.whitelistEntries = QStringList{"a.example"}, .whitelistPayloadSha256 = "abc"});
        // A case before this one leaves the host reporting a running tunnel and perhaps a notice,
        // so both are cleared before the start.
        desktop.statusReply = {};
        notifications.shown.clear();
        start();
        tunnelProbe.result = std::move(result);
        tunnelProbe.gate = &gate;
    }
};

TEST_F(TunnelCheckFlowTest, AConnectSaysItIsCheckingThenWhatTheServerDid) {
    const struct {
        const char* name;
        TunnelProbeResult result;
        QString status;
        // What the status poll says afterwards.
        QString polled;
        qsizetype notices;
    } cases[] = {
        {"answered", TunnelAnswered{84ms}, kConnected,
         "Connected as ann@example.com. Tamrel is routing managed apps through the VPN path.", 0},
        {"not answered", TunnelNotAnswered{"Connection closed"}, notAnswering("Connection closed"),
         notAnswering("Connection closed"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        startSignedIn(c.result, gate);

        runTask(workbench->connect());
        // Connect has ended although the probe is still held: the check does not keep the
        // workbench busy.
        EXPECT_FALSE(state().busy);
        EXPECT_EQ(state().statusMessage, kChecking);
        EXPECT_EQ(state().tunnelCheck, TunnelCheckPhase(TunnelChecking{}));
        EXPECT_EQ(tunnelProbe.checkedThrough.last(), "127.0.0.1:10809") << "the full entry";
        // A poll during the check must not put its own connected text over the checking line.
        runTask(workbench->refreshDesktopStatus());
        EXPECT_EQ(state().statusMessage, kChecking);

        gate.open();
        settle();
        EXPECT_EQ(state().tunnelCheck,
                  std::visit([](auto r) { return TunnelCheckPhase(r); }, c.result));
        EXPECT_EQ(state().statusMessage, c.status);
        // Polled twice, since the text has to survive repeated polls. A failed check keeps its
        // line, while an answered one gives way to the longer text that names the account.
        runTask(workbench->refreshDesktopStatus());
        runTask(workbench->refreshDesktopStatus());
        EXPECT_EQ(state().statusMessage, c.polled);
        EXPECT_EQ(notifications.shown.size(), c.notices);
    }
}

TEST_F(TunnelCheckFlowTest, TheCheckEndsWithItsTunnelAndALateResultIsDropped) {
    Gate gate;
    startSignedIn(TunnelNotAnswered{"Connection closed"}, gate);
    runTask(workbench->connect());
    // The core ends on its own before the check has an answer.
    desktop.statusReply = {.isRunning = false, .lastError = "Xray exited with status 9."};
    // The poll is how the controller learns that the core has gone, and it ends the check along
    // with the tunnel.
    runTask(workbench->refreshDesktopStatus());
    EXPECT_EQ(state().tunnelCheck, TunnelCheckPhase(TunnelNotChecked{}));
    gate.open();
    settle();
    EXPECT_EQ(state().tunnelCheck, TunnelCheckPhase(TunnelNotChecked{}));
    EXPECT_EQ(state().statusMessage, "Xray exited with status 9.");
    // The one notice is about the lost tunnel; the late failure adds none.
    ASSERT_EQ(notifications.shown.size(), 1);
    EXPECT_EQ(notifications.shown[0].title, "Tamrel disconnected");

    // Answered, then disconnected: nothing of the check stays.
    runTask(workbench->connect());
    // The gate is open by now, so this check finishes without being held.
    settle();
    EXPECT_EQ(state().tunnelCheck, TunnelCheckPhase(TunnelNotAnswered{"Connection closed"}));
    runTask(workbench->disconnect());
    EXPECT_EQ(state().tunnelCheck, TunnelCheckPhase(TunnelNotChecked{}));
    EXPECT_EQ(state().statusMessage, "Disconnected.");
}

TEST_F(TunnelCheckFlowTest, AResultLeavesTheStatusLineToAnOperationThatHasIt) {
    Gate check;
    startSignedIn(TunnelNotAnswered{"Connection closed"}, check);
    runTask(workbench->connect());
    Gate password;
    api.changePasswordGate = &password;
    dialogs.passwordChange = PasswordChangeRequest{"old-password", "new-password-1"};
    // Held at its own gate, the password change keeps the status line while the check's result
    // arrives.
    auto changing = workbench->changePassword();
    settle();
    ASSERT_EQ(state().statusMessage, "Updating password...");

    check.open();
    settle();
    EXPECT_EQ(state().statusMessage, "Updating password...");
    // The phase is stored even though its text is not shown, which lets a later poll show it.
    EXPECT_EQ(state().tunnelCheck, TunnelCheckPhase(TunnelNotAnswered{"Connection closed"}));
    EXPECT_EQ(notifications.shown.size(), 1) << "told all the same";
    password.open();
    // The task is run to its end here, while the gate it waited at still exists.
    runTask(std::move(changing));
    EXPECT_EQ(state().statusMessage, "Password updated.");
    runTask(workbench->refreshDesktopStatus());
    // With the operation over, the poll builds the line from the stored phase again.
    EXPECT_EQ(state().statusMessage, notAnswering("Connection closed"));
}

}  // namespace
}  // namespace tamrel::test
