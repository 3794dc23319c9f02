// The region selector: when it can be opened, what it shows as selected, and its menu.

#include "ui/region_selector.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/workbench/workbench_fixture.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"
#include "ui/signed_in_card.h"

namespace tamrel::test {
namespace {

using ui::RegionSelector;

// Feeds the region selector different region lists, selected ids and latencies, and reads back its
// text, its menu and the callbacks it makes. The fixture's tests share the setup of one shown
// selector whose choices are collected in a list; inputs are set first, and then the menu is
// opened by click, key or call. The last two tests look at the selector inside the signed-in card,
// where busy and running flags decide whether it opens. Several tests also follow the menu's end,
// including when its owner is destroyed. The helper here supports counts from 0 to 3, as it has
// three ids.
QList<VpnServerOption> regions(int count) {
    const QString ids[] = {"fra", "hel", "ams"};
    QList<VpnServerOption> list;
    for (int i = 0; i < count; ++i) {
        list << sampleRegion(ids[i]);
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
};

TEST_F(RegionSelectorTest, OpensOnlyWithTwoOrMoreRegionsWhenEnabled) {
    struct Case {
        int count;
        bool enabled;
        bool interactive;
        QString value;
    };
    // Opening needs both at least two regions and the enabled flag. One region still shows its
    // name, and an empty list shows the loading text whether enabled or not.
    const Case cases[] = {
        {0, true, false, "Loading…"},    {1, true, false, "Region fra"},
        {2, true, true, "Region fra"},   {3, true, true, "Region fra"},
        {2, false, false, "Region fra"}, {0, false, false, "Loading…"},
    };
    // One selector goes through all the cases, so each setInputs call also has to replace what the
    // previous case left, such as the tooltip.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.enabled);
        selector.setInputs(regions(c.count), "fra", c.enabled, false);
        EXPECT_EQ(selector.isInteractive(), c.interactive);
        EXPECT_EQ(selector.showsUnfoldIcon(), c.interactive);
        EXPECT_EQ(selector.toolTip(), c.interactive ? "Switch region" : "");
        EXPECT_EQ(selector.valueText(), c.value);
        QTest::mouseClick(&selector, Qt::LeftButton);
        EXPECT_EQ(selector.menu() != nullptr, c.interactive);
        if (selector.menu() != nullptr) {
            selector.menu()->close();
            // Gives the event loop a turn after the close, before the next case looks at menu()
            // again.
            QTest::qWait(1);
        }
    }
}

TEST_F(RegionSelectorTest, AStaleSelectedIdShowsAndMarksTheFirstRegion) {
    // The id matches none of fra, hel and ams, so the selector has to fall back to the first
    // entry.
    selector.setInputs(regions(3), "gone", true, false);
    EXPECT_EQ(selector.valueText(), "Region fra");
    QMenu* menu = selector.openMenu();
    ASSERT_NE(menu, nullptr);
    // Collects every marked entry instead of looking for one, so a second mark would fail the
    // comparison too.
    QStringList marked;
    for (QAction* action : menu->actions()) {
        if (action->property("selectedRegion").toBool()) {
            marked << action->text();
        }
    }
    EXPECT_EQ(marked, QStringList{"Region fra"});
}

TEST_F(RegionSelectorTest, TheMenuListsTheRegionsInOrderAndReportsTheChoice) {
    selector.setInputs(regions(3), "hel", true, false);
    QMenu* menu = selector.openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction* action : menu->actions()) {
        labels << action->text();
        EXPECT_EQ(menu->actionGeometry(action).height(), 48);
        EXPECT_EQ(action->property("selectedRegion").toBool(), action->text() == "Region hel");
    }
    EXPECT_EQ(labels, (QStringList{"Region fra", "Region hel", "Region ams"}));
    // The menu's body (inside the room its shadow takes) opens below the box.
    const QRect body = menu->geometry().marginsRemoved(menu->contentsMargins());
    // A menu is a window, so its geometry is in global coordinates; the selector's bottom left
    // corner is mapped to the same system before the two are compared.
    EXPECT_GE(body.top(), selector.mapToGlobal(QPoint(0, selector.height())).y());
    EXPECT_GE(body.width(), selector.width());

    // Index 2 is "ams" and index 1 below is "hel", so the callback must deliver ids, not the
    // labels shown in the menu.
    menu->actions().at(2)->trigger();
    // Choosing the region already selected is reported too.
    selector.openMenu()->actions().at(1)->trigger();
    EXPECT_EQ(chosen, (QStringList{"ams", "hel"}));
}

TEST_F(RegionSelectorTest, TheKeyboardOpensIt) {
    selector.setInputs(regions(2), "fra", true, false);
    selector.setFocus();
    QTest::keyClick(&selector, Qt::Key_Space);
    EXPECT_NE(selector.menu(), nullptr);
}

TEST_F(RegionSelectorTest, TheMenuShowsEachMeasuredLatencyColouredByItsGrade) {
    using namespace std::chrono_literals;
    const SolvekShellTokens& tokens = solvekShellTokens(&selector);
    selector.setInputs(regions(3), "fra", true, false);
    // "ams" has no entry in this first map, which is a different case from the empty optional it
    // gets further down.
    selector.setLatencies({{"fra", 42ms}, {"hel", 180ms}});
    QMenu* menu = selector.openMenu();
    ASSERT_NE(menu, nullptr);
    // Reads the actions afresh on every call, so the second use sees changes made to the menu that
    // is still open. A tab separates the label from the latency.
    const auto rows = [menu] {
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << action->text();
        }
        return texts;
    };
    // Not measured yet: the label alone.
    EXPECT_EQ(rows(), (QStringList{"Region fra\t42 ms", "Region hel\t180 ms", "Region ams"}));
    // The three measured values cover the three grades: 42 ms is success, 180 ms is warning and,
    // after the update, 300 ms is danger.
    EXPECT_EQ(solvekMenuTrailingColor(menu->actions().at(0)), tokens.success);
    EXPECT_EQ(solvekMenuTrailingColor(menu->actions().at(1)), tokens.warning);

    // Results that come while the menu is open show at once; no answer reads "—".
    selector.setLatencies({{"fra", 300ms}, {"hel", 180ms}, {"ams", std::nullopt}});
    EXPECT_EQ(rows(), (QStringList{"Region fra\t300 ms", "Region hel\t180 ms", "Region ams\t—"}));
    EXPECT_EQ(solvekMenuTrailingColor(menu->actions().at(0)), tokens.danger);
    // A region without an answer gets the same colour as a slow one.
    EXPECT_EQ(solvekMenuTrailingColor(menu->actions().at(2)), tokens.danger);

    // A region that did not answer can still be chosen.
    EXPECT_TRUE(menu->actions().at(2)->isEnabled());
    menu->actions().at(2)->trigger();
    EXPECT_EQ(chosen, QStringList{"ams"});
}

TEST_F(RegionSelectorTest, TellsWhenItsMenuOpensAndWhenItHasGone) {
    QStringList told;
    const auto watch = [&told](RegionSelector& watched) {
        watched.setOnListShown([&told](bool shown) { told << (shown ? "shown" : "gone"); });
    };
    watch(selector);
    selector.setInputs(regions(2), "fra", true, false);
    QTest::mouseClick(&selector, Qt::LeftButton);
    EXPECT_EQ(told, QStringList{"shown"});
    // Opening again replaces the open menu.
    selector.openMenu();
    selector.menu()->close();
    // Two menus give four reports, a "shown" and a "gone" for each. The wait allows for ends that
    // are reported later, and the checks count the reports without fixing their order.
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told.size() == 4; }));
    EXPECT_EQ(told.count("shown"), 2);
    EXPECT_EQ(told.count("gone"), 2);

    // A selector that goes with its menu open reports the menu's end.
    told.clear();
    // Built with an empty choice callback, as nothing is chosen here, and held by pointer so that
    // the test decides when it is destroyed.
    auto other = std::make_unique<RegionSelector>(nullptr);
    watch(*other);
    other->setInputs(regions(2), "fra", true, false);
    other->show();
    other->openMenu();
    other.reset();
    // No event loop runs between the reset and this check, so "gone" has to be reported during the
    // destruction itself.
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
    // Set before the actions are moved into the card, which takes them at construction.
    actions.regionListShown = [&told](bool shown) {
        told << (shown ? "shown" : "gone");
    };
    auto card = std::make_unique<ui::SignedInCard>(std::move(actions), false);
    ui::SignedInCard::Inputs inputs;
    inputs.regions = regions(2);
    card->setInputs(inputs);
    card->show();
    card->regionSelector()->openMenu();
    card.reset();
    // As with the bare selector, the end must have been reported by the time the reset returns.
    EXPECT_EQ(told, (QStringList{"shown", "gone"}));
}

}  // namespace
}  // namespace tamrel::test
