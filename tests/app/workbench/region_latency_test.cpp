// Region latency on the workbench side: the rounds while a region list is shown, at most four
// probes at once, results by region id in the state, and how a latency reads.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "app/workbench/workbench_fixture.h"
#include "workbench/latency_texts.h"
#include "workbench/region_latency_monitor.h"

namespace tamrel::test {
namespace {

using namespace std::chrono_literals;

VpnServerOption regionAt(const QString& id, qint64 port = 443) {
    VpnServerOption region = sampleRegion(id);
    region.port = port;
    return region;
}

class RegionLatencyMonitorTest : public ::testing::Test {
protected:
    FakeLatencyProbe probe;
    Gate gate;
    QList<VpnServerOption> regions;
    QList<QPair<QString, RegionLatency>> reports;
    std::unique_ptr<RegionLatencyMonitor> monitor;

    void make(std::chrono::milliseconds period = RegionLatencyMonitor::kRoundPeriod) {
        monitor = std::make_unique<RegionLatencyMonitor>(
            probe, [this] { return regions; },
            [this](const QString& id, RegionLatency latency) {
                reports.append({id, latency});
            },
            period);
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(1);
    }
};

TEST_F(RegionLatencyMonitorTest, ARoundProbesEachRegionOnceAtMostFourAtATime) {
    for (const char* id : {"a", "b", "c", "d", "e", "f"})
        regions << regionAt(id);
    // Listed twice: measured once, for the first entry's server.
    regions << regionAt("a", 8443);
    probe.latencies = {{"a.vpn.example", 12ms}, {"b.vpn.example", 180ms}};
    probe.gate = &gate;
    make();

    monitor->listShown();
    settle();
    EXPECT_EQ(probe.measured.size(), 4);
    EXPECT_TRUE(monitor->roundUnderWay());
    // Showing another list while the round is under way starts no second one.
    monitor->listShown();
    settle();
    EXPECT_EQ(probe.measured.size(), 4);

    gate.open();
    settle();
    EXPECT_EQ(probe.mostAtOnce, 4);
    EXPECT_EQ(probe.measured,
              (QStringList{"a.vpn.example:443", "b.vpn.example:443", "c.vpn.example:443",
                           "d.vpn.example:443", "e.vpn.example:443", "f.vpn.example:443"}));
    // Each region once, in whatever order the probes finished.
    ASSERT_EQ(reports.size(), 6);
    QMap<QString, RegionLatency> byRegion;
    for (const auto& [id, latency] : reports)
        byRegion.insert(id, latency);
    EXPECT_EQ(byRegion, (QMap<QString, RegionLatency>{{"a", 12ms},
                                                      {"b", 180ms},
                                                      {"c", std::nullopt},
                                                      {"d", std::nullopt},
                                                      {"e", std::nullopt},
                                                      {"f", std::nullopt}}));
    EXPECT_FALSE(monitor->roundUnderWay());
}

TEST_F(RegionLatencyMonitorTest, AServerThatCannotBeDialledIsReportedWithoutAProbe) {
    VpnServerOption blank = regionAt("blank");
    blank.address = "  ";
    regions << regionAt("zero", 0) << regionAt("high", 65536) << blank << regionAt("ok", 65535);
    make();
    monitor->listShown();
    settle();
    EXPECT_EQ(probe.measured, QStringList{"ok.vpn.example:65535"});
    EXPECT_EQ(reports.size(), 4);
}

TEST_F(RegionLatencyMonitorTest, RoundsRepeatWhileAListIsShownAndStopOnceNoneIs) {
    regions << regionAt("a");
    make(40ms);
    QTest::qWait(120);
    EXPECT_TRUE(probe.measured.isEmpty()) << "nothing is measured before a list is shown";

    monitor->listShown();
    monitor->listShown();
    ASSERT_TRUE(QTest::qWaitFor([this] { return probe.measured.size() >= 3; }, 2000));
    // One of the two lists goes: the rounds go on.
    monitor->listHidden();
    const qsizetype before = probe.measured.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.measured.size() > before; }, 2000));
    monitor->listHidden();
    // An unmatched end changes nothing.
    monitor->listHidden();
    settle();
    const qsizetype last = probe.measured.size();
    QTest::qWait(150);
    EXPECT_EQ(probe.measured.size(), last);

    monitor->listShown();
    settle();
    EXPECT_EQ(probe.measured.size(), last + 1) << "showing a list again measures at once";
}

TEST_F(RegionLatencyMonitorTest, NothingIsReportedOnceTheMonitorHasGone) {
    regions << regionAt("a") << regionAt("b");
    probe.gate = &gate;
    make();
    monitor->listShown();
    settle();
    monitor.reset();
    gate.open();
    settle();
    EXPECT_TRUE(reports.isEmpty());
}

// A list of thousands: a round takes at most 50, those on screen first; what scrolls into view
// takes the place of what waits elsewhere, and once the round is full it waits for the next.
TEST_F(RegionLatencyMonitorTest, ARoundMeasuresAtMostFiftyThoseOnScreenFirst) {
    for (int i = 0; i < 120; ++i)
        regions << regionAt(QStringLiteral("r%1").arg(i));
    const auto server = [](int i) {
        return QStringLiteral("r%1.vpn.example:443").arg(i);
    };
    probe.gate = &gate;
    make(300ms);

    // Told before the list is shown; an id the list does not hold is passed over.
    monitor->regionsInView({"r90", "r91", "gone"});
    monitor->listShown();
    settle();
    EXPECT_EQ(probe.measured, (QStringList{server(90), server(91), server(0), server(1)}));
    // Scrolled while those are under way: r60 and r61 go before r2 to r45, which the round had
    // taken after them; r46 and r47 give their places up.
    monitor->regionsInView({"r60", "r61", "r91"});
    gate.open();
    settle();
    ASSERT_EQ(probe.measured.size(), RegionLatencyMonitor::kProbesPerRound);
    EXPECT_EQ(probe.measured.mid(4, 3), (QStringList{server(60), server(61), server(2)}));
    EXPECT_EQ(probe.measured.last(), server(45));
    EXPECT_EQ(reports.size(), RegionLatencyMonitor::kProbesPerRound);

    // The round is full: what comes into view now is measured first in the next.
    monitor->regionsInView({"r100"});
    settle();
    EXPECT_EQ(probe.measured.size(), RegionLatencyMonitor::kProbesPerRound);
    ASSERT_TRUE(QTest::qWaitFor([this] { return probe.measured.size() > 50; }, 2000));
    EXPECT_EQ(probe.measured.at(50), server(100));
    monitor->listHidden();
}

TEST_F(RegionLatencyMonitorTest, WhatWaitsIsNotMeasuredOnceNoListIsShown) {
    for (int i = 0; i < 10; ++i)
        regions << regionAt(QStringLiteral("r%1").arg(i));
    probe.gate = &gate;
    make();
    monitor->listShown();
    settle();
    monitor->listHidden();
    gate.open();
    settle();
    EXPECT_EQ(probe.measured.size(), RegionLatencyMonitor::kProbesAtOnce);
    EXPECT_EQ(reports.size(), RegionLatencyMonitor::kProbesAtOnce)
        << "those under way still report";
}

TEST(LatencyTextsTest, ReadsAsMillisecondsGradedAt100And250) {
    const struct {
        RegionLatency latency;
        QString text;
        LatencyGrade grade;
    } cases[] = {
        {0ms, "0 ms", LatencyGrade::good},       {42ms, "42 ms", LatencyGrade::good},
        {99ms, "99 ms", LatencyGrade::good},     {100ms, "100 ms", LatencyGrade::fair},
        {249ms, "249 ms", LatencyGrade::fair},   {250ms, "250 ms", LatencyGrade::poor},
        {2999ms, "2999 ms", LatencyGrade::poor}, {std::nullopt, "—", LatencyGrade::poor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latencyText(c.latency), c.text);
        EXPECT_EQ(latencyGrade(c.latency), c.grade) << c.text.toStdString();
    }
}

using RegionLatencyWorkbenchTest = WorkbenchFixture;

TEST_F(RegionLatencyWorkbenchTest, ResultsLandInTheStateByRegionIdAsEachArrives) {
    storeSignedIn("ann@example.com", "user", {sampleRegion("fra"), sampleRegion("hel")});
    latencyProbe.latencies = {{"fra.vpn.example", 31ms}};
    start();
    EXPECT_TRUE(state().regionLatencies.isEmpty()) << "nothing is measured before a list shows";
    QSignalSpy changes(workbench.get(), &VpnWorkbenchState::stateChanged);
    QSignalSpy results(workbench.get(), &VpnWorkbenchState::regionLatencyMeasured);

    workbench->regionListShown();
    settle();
    EXPECT_EQ(state().regionLatencies,
              (QMap<QString, RegionLatency>{{"fra", 31ms}, {"hel", std::nullopt}}));
    // Each result on its own, for the rows that show it; the screen is not rebuilt for it.
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0][0].toString(), "fra");
    EXPECT_EQ(changes.size(), 0);
    workbench->regionListHidden();
    // No measuring takes part in the flows.
    EXPECT_FALSE(journal.contains("desktop.connect"));
    EXPECT_FALSE(state().busy);
}

}  // namespace
}  // namespace tamrel::test
