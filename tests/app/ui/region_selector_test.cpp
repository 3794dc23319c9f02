// The region selector: when it can be opened, what it shows as selected, and its menu.

#include "ui/region_selector.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/workbench/workbench_fixture.h"
#include "solvek_shell_theme.h"
#include "ui/signed_in_card.h"

namespace tamrel::test {
namespace {

using ui::RegionSelector;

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
    static void SetUpTestSuite() { SolvekShellTheme::install(); }

    QStringList chosen;
    RegionSelector selector{[this](const QString& id) {
        chosen << id;
    }};

    void SetUp() override {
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
        EXPECT_EQ(selector.menu() != nullptr, c.interactive);
        if (selector.menu() != nullptr) {
            selector.menu()->close();
            QTest::qWait(1);
        }
    }
}

TEST_F(RegionSelectorTest, AStaleSelectedIdShowsAndMarksTheFirstRegion) {
    selector.setInputs(regions(3), "gone", true, false);
    EXPECT_EQ(selector.valueText(), "Region fra");
    QMenu* menu = selector.openMenu();
    ASSERT_NE(menu, nullptr);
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
    EXPECT_GE(menu->geometry().top(), selector.mapToGlobal(QPoint(0, selector.height())).y());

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

TEST(SignedInCardTest, TheSelectorIsClosedWhileTheTunnelRunsOrAnOperationIsBusy) {
    SolvekShellTheme::install();
    ui::SignedInCard card({}, false);
    struct Case {
        bool busy;
        bool running;
        bool interactive;
    };
    for (const Case& c :
         {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
        ui::SignedInCard::Inputs inputs;
        inputs.busy = c.busy;
        inputs.running = c.running;
        inputs.regions = regions(2);
        card.setInputs(inputs);
        EXPECT_EQ(card.regionSelector()->isInteractive(), c.interactive);
    }
}

}  // namespace
}  // namespace tamrel::test
