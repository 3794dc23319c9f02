// The application shell: the dark shell theme whatever the system prefers, the en-US locale,
// the title, and the workbench filling the view.

#include "ui/vpn_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QStyleHints>
#include <QTest>

#include "solvek_shell_style.h"
#include "support/fake_services.h"
#include "ui/vpn_workbench.h"

namespace tamrel::test {
namespace {

TEST(VpnAppTest, MountsTheWorkbenchUnderTheDarkShellThemeTitledTamrel) {
    // A light system palette must not show through.
    QApplication::setPalette(QPalette(Qt::white));
    FakeServices fakes;
    ConnectTimeWhitelistIpPruningService pruning;
    VpnApp app({fakes.settings, fakes.sessions, fakes.api, fakes.whitelist, pruning, fakes.desktop,
                &fakes.notifications, fakes.latencyProbe, fakes.tunnelProbe,
                fakes.connectivityEvents, fakes.autostart},
               FakeServices::defaultDraft());

    QWidget window;
    VpnWorkbench* workbench = app.mount(&window);
    window.resize(900, 600);
    window.show();
    QTest::qWait(1);

    ASSERT_NE(qobject_cast<SolvekShellStyle*>(QApplication::style()), nullptr);
    const SolvekThemeData& theme = solvekThemeOrDefault(workbench);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              theme.palette().color(QPalette::Window));
    EXPECT_EQ(QLocale().name(), "en_US");
    EXPECT_EQ(window.windowTitle(), "Tamrel");
    EXPECT_EQ(workbench->parentWidget(), &window);
    EXPECT_EQ(workbench->geometry(), window.rect());
    // The workbench's start-up ran: the stored state was read.
    EXPECT_TRUE(fakes.journal.contains("settings.load"));
}

// The offscreen window system has no tray: a start in the tray asks for the window once, as an
// ordinary start's first frame does, and makes no tray icon.
TEST(VpnAppTest, StartedMinimizedWithoutATrayAsksForTheWindow) {
    ASSERT_FALSE(ui::SystemTray::isAvailable());
    FakeServices fakes;
    ConnectTimeWhitelistIpPruningService pruning;
    VpnApp app({fakes.settings, fakes.sessions, fakes.api, fakes.whitelist, pruning, fakes.desktop,
                &fakes.notifications, fakes.latencyProbe, fakes.tunnelProbe,
                fakes.connectivityEvents, fakes.autostart},
               FakeServices::defaultDraft());
    int asked = 0;
    app.startMinimized([&asked] { ++asked; });
    QWidget window;
    app.mount(&window);
    EXPECT_EQ(asked, 0) << "not before the entry has returned";
    QTest::qWait(20);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window.isVisible()) << "the host shows it";
    EXPECT_EQ(app.tray(), nullptr);
}

}  // namespace
}  // namespace tamrel::test
