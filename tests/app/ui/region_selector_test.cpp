// The region selector: when it can be opened, what it shows as selected, and its list.

#include "ui/region_selector.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app/workbench/workbench_fixture.h"
#include "region_rows.h"
#include "solvek_shell_theme.h"
#include "ui/region_row_delegate.h"
#include "ui/signed_in_card.h"
#include "workbench/latency_texts.h"

namespace tamrel::test {
namespace {

using namespace std::chrono_literals;
using ui::RegionListModel;
using ui::RegionListPopup;
using ui::RegionSelector;

QList<VpnServerOption> regions(int count) {
    const QString ids[] = {"fra", "hel", "ams"};
    QList<VpnServerOption> list;
    for (int i = 0; i < count; ++i) {
        list << sampleRegion(i < 3 ? ids[i] : QStringLiteral("r%1").arg(i));
    }
    return list;
}

class RegionSelectorTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, and so before a fixture builds its selector.
    static void SetUpTestSuite() { SolvekShellTheme::install(); }

    // Declared before the selector, so it is destroyed after it and the callback has a live list
    // to write to throughout the selector's life.
    QStringList chosen;
    RegionSelector selector{[this](const QString& id) {
        chosen << id;
    }};

    void SetUp() override {
        // The width is fixed so that the menu's width can be compared with it; the height is the
        // selector's own hint.
        selector.resize(400, selector.sizeHint().height());
        selector.show();
    }

    QListView* view() const { return selector.list()->view(); }
    void click(int row) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          view()->visualRect(selector.model().index(row)).center());
    }
};

TEST_F(RegionSelectorTest, OpensOnlyWithTwoOrMoreRegionsWhenEnabled) {
    struct Case {
        int count;
        bool enabled;
        bool interactive;
        QString value;
    };
    const Case cases[] = {
        {0, true, false, "Loading…"},    {1, true, false, "Region fra"},
        {2, true, true, "Region fra"},   {3, true, true, "Region fra"},
        {2, false, false, "Region fra"}, {0, false, false, "Loading…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.enabled);
        selector.setInputs(regions(c.count), "fra", c.enabled, false);
        EXPECT_EQ(selector.isInteractive(), c.interactive);
        EXPECT_EQ(selector.showsUnfoldIcon(), c.interactive);
        EXPECT_EQ(selector.toolTip(), c.interactive ? "Switch region" : "");
        EXPECT_EQ(selector.valueText(), c.value);
        QTest::mouseClick(&selector, Qt::LeftButton);
        EXPECT_EQ(selector.list() != nullptr, c.interactive);
        if (selector.list() != nullptr) {
            selector.list()->close();
            QTest::qWait(1);
        }
    }
}

TEST_F(RegionSelectorTest, AStaleSelectedIdShowsAndMarksTheFirstRegion) {
    selector.setInputs(regions(3), "gone", true, false);
    EXPECT_EQ(selector.valueText(), "Region fra");
    QStringList marked;
    for (int row = 0; row < selector.model().rowCount(); ++row) {
        const QModelIndex index = selector.model().index(row);
        if (index.data(RegionListModel::SelectedRole).toBool()) {
            marked << index.data().toString();
        }
    }
    EXPECT_EQ(marked, QStringList{"Region fra"});
}

TEST_F(RegionSelectorTest, TheListShowsTheRegionsInOrderUnderTheBoxAndReportsTheChoice) {
    // Listed twice: only the first row carries the mark.
    selector.setInputs(regions(3) << sampleRegion("hel"), "hel", true, false);
    ASSERT_NE(selector.openList(), nullptr);
    EXPECT_EQ(regionRows(selector.model()),
              (QStringList{"Region fra", "Region hel", "Region ams", "Region hel"}));
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = selector.model().index(row);
        EXPECT_EQ(view()->visualRect(index).height(), 48);
        EXPECT_EQ(index.data(RegionListModel::SelectedRole).toBool(), row == 1);
    }
    // The list's body (inside the room its shadow takes) opens below the box.
    const RegionListPopup* list = selector.list();
    const QRect body = list->geometry().marginsRemoved(list->contentsMargins());
    EXPECT_GE(body.top(), selector.mapToGlobal(QPoint(0, selector.height())).y());
    EXPECT_GE(body.width(), selector.width());

    click(2);
    EXPECT_EQ(chosen, QStringList{"ams"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return selector.list() == nullptr; }))
        << "a choice closes the list";
    // Choosing the region already selected is reported too.
    selector.openList();
    click(1);
    EXPECT_EQ(chosen, (QStringList{"ams", "hel"}));
}

// As in a menu: nothing is picked as the list opens, the first Down picks the first row.
TEST_F(RegionSelectorTest, TheKeyboardOpensPicksAndChooses) {
    selector.setInputs(regions(3), "ams", true, false);
    selector.setFocus();
    QTest::keyClick(&selector, Qt::Key_Space);
    ASSERT_NE(selector.list(), nullptr);
    EXPECT_FALSE(view()->currentIndex().isValid());
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(view()->currentIndex().row(), 0);
    QTest::keyClick(view(), Qt::Key_Down);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{"hel"});

    ASSERT_TRUE(QTest::qWaitFor([this] { return selector.list() == nullptr; }));
    selector.openList();
    QTest::keyClick(view(), Qt::Key_Down);
    QTest::keyClick(view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return selector.list() == nullptr; }));
    EXPECT_EQ(chosen, QStringList{"hel"}) << "Escape chooses nothing";
}

TEST_F(RegionSelectorTest, TheListShowsEachMeasuredLatencyWithItsGrade) {
    selector.setInputs(regions(3), "fra", true, false);
    selector.setLatencies({{"fra", 42ms}, {"hel", 180ms}});
    ASSERT_NE(selector.openList(), nullptr);
    // Not measured yet: the label alone.
    EXPECT_EQ(regionRows(selector.model()),
              (QStringList{"Region fra\t42 ms", "Region hel\t180 ms", "Region ams"}));
    const auto grade = [this](int row) {
        return static_cast<LatencyGrade>(
            selector.model().index(row).data(RegionListModel::LatencyGradeRole).toInt());
    };
    EXPECT_EQ(grade(0), LatencyGrade::good);
    EXPECT_EQ(grade(1), LatencyGrade::fair);

    // Results that come while the list is open show at once; no answer reads "—".
    selector.setLatency("fra", 300ms);
    selector.setLatency("ams", std::nullopt);
    EXPECT_EQ(regionRows(selector.model()),
              (QStringList{"Region fra\t300 ms", "Region hel\t180 ms", "Region ams\t—"}));
    EXPECT_EQ(grade(0), LatencyGrade::poor);
    EXPECT_EQ(grade(2), LatencyGrade::poor);

    // A region that did not answer can still be chosen.
    click(2);
    EXPECT_EQ(chosen, QStringList{"ams"});
}

// Thousands of regions: the open list shows a window's worth around the selected one, says which
// are on screen as it opens and once scrolling has stopped, and a result or an unchanged list
// touches no more than it must.
TEST_F(RegionSelectorTest, ALongListShowsRowsAroundTheSelectedOneAndChangesOnlyWhatChanged) {
    const QList<VpnServerOption> many = regions(10'000);
    QList<QStringList> inView;
    QStringList told;
    selector.setOnRegionsInView([&](const QStringList& ids) {
        inView << ids;
        told << "in view";
    });
    selector.setOnListShown([&](bool shown) { told << (shown ? "shown" : "gone"); });
    selector.setInputs(many, "r5000", true, false);
    ASSERT_NE(selector.openList(), nullptr);
    ASSERT_EQ(inView.size(), 1);
    EXPECT_EQ(told, (QStringList{"in view", "shown"})) << "what to measure first, then the list";
    EXPECT_LE(inView[0].size(), RegionListPopup::kMostRowsShown + 1);
    EXPECT_TRUE(inView[0].contains("r5000"));

    const RegionListModel& model = selector.model();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    selector.setLatency("r4999", 12ms);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 4999);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 4999);
    selector.setLatency("r4999", 12ms);
    EXPECT_EQ(changes.size(), 1) << "the same result again changes nothing";
    // The state's list handed over again, and a copy of it, are not rebuilt.
    selector.setInputs(many, "r5000", true, false);
    selector.setInputs(QList<VpnServerOption>(many.begin(), many.end()), "r5000", true, false);
    EXPECT_EQ(resets.size(), 0);
    selector.setInputs(many, "r7", true, false);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(changes.size(), 3) << "another selection: the rows of the old and the new one";

    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView.size() == 2; }));
    EXPECT_EQ(inView.value(1).value(inView.value(1).size() - 1), "r9999");
    // The list goes with the fixture's selector, after these.
    selector.setOnListShown({});
    selector.setOnRegionsInView({});
}

TEST_F(RegionSelectorTest, TellsWhenItsListOpensAndWhenItHasGone) {
    QStringList told;
    const auto watch = [&told](RegionSelector& watched) {
        watched.setOnListShown([&told](bool shown) { told << (shown ? "shown" : "gone"); });
    };
    watch(selector);
    selector.setInputs(regions(2), "fra", true, false);
    QTest::mouseClick(&selector, Qt::LeftButton);
    EXPECT_EQ(told, QStringList{"shown"});
    // Opening again replaces the open list.
    selector.openList();
    selector.list()->close();
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told.size() == 4; }));
    EXPECT_EQ(told.count("shown"), 2);
    EXPECT_EQ(told.count("gone"), 2);

    // A selector that goes with its list open reports the list's end.
    told.clear();
    auto other = std::make_unique<RegionSelector>(nullptr);
    watch(*other);
    other->setInputs(regions(2), "fra", true, false);
    other->show();
    other->openList();
    other.reset();
    EXPECT_EQ(told, (QStringList{"shown", "gone"}));
}

TEST(SignedInCardTest, TheSelectorIsClosedWhileTheTunnelRunsOrAnOperationIsBusy) {
    SolvekShellTheme::install();
    ui::SignedInCard card({}, false);
    struct Case {
        bool busy;
        bool running;
        bool interactive;
    };
    // Each flag is tested alone against the idle case, so either one by itself must be enough to
    // close the selector.
    for (const Case& c :
         {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
        ui::SignedInCard::Inputs inputs;
        inputs.busy = c.busy;
        inputs.running = c.running;
        // Two regions are enough to open the menu, which leaves the flags as the only reason for
        // it to stay closed.
        inputs.regions = regions(2);
        card.setInputs(inputs);
        EXPECT_EQ(card.regionSelector()->isInteractive(), c.interactive);
    }
}

// The screen replaces the card while its region list may be open: the list's end still reaches the
// card's actions.
TEST(SignedInCardTest, ACardThatGoesWithItsRegionListOpenReportsTheListsEnd) {
    SolvekShellTheme::install();
    QStringList told;
    ui::SignedInCard::Actions actions;
    actions.regionListShown = [&told](bool shown) {
        told << (shown ? "shown" : "gone");
    };
    auto card = std::make_unique<ui::SignedInCard>(std::move(actions), false);
    ui::SignedInCard::Inputs inputs;
    inputs.regions = regions(2);
    card->setInputs(inputs);
    card->show();
    card->regionSelector()->openList();
    card.reset();
    EXPECT_EQ(told, (QStringList{"shown", "gone"}));
}

}  // namespace
}  // namespace tamrel::test
