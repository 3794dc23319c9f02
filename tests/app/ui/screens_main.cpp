// Renders the main screen in each of its states, on fake services, into PNG files for review.
// Usage: app_ui_screens OUTPUT_FOLDER

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/app/workbench_fixture.h"
#include "app/qt_workbench_dialogs.h"
#include "app/vpn_workbench.h"
#include "solvek_shell_theme.h"
#include "support/workbench_fakes.h"

using namespace tamrel;
using namespace tamrel::test;

namespace {

struct Scene {
    Journal journal;
    FakeAccountApi api{journal};
    FakeSettingsStore settings{journal, VpnDraft(kWorkbenchDefaults)};
    FakeSessionStore sessions{journal};
    FakeWhitelistService whitelist{journal};
    FakeDesktopApi desktop{journal};
    Gate held;
    std::unique_ptr<VpnWorkbench> screen;

    void signIn(const QString& email, const QString& role) {
        const QList<VpnServerOption> regions{sampleRegion("fra"), sampleRegion("hel"),
                                             sampleRegion("ams")};
        sessions.stored = sampleSession(email, role, regions);
        api.user = sessions.stored->user;
        api.profile = sessions.stored->vpnAccess;
        api.regions = regions;
        settings.stored = settings.stored.copyWith({.selectedRegionId = QStringLiteral("hel")});
    }

    VpnWorkbench& show(QSize size) {
        screen = std::make_unique<VpnWorkbench>(
            WorkbenchServices{settings, sessions, api, whitelist, desktop},
            VpnDraft(kWorkbenchDefaults));
        screen->resize(size);
        screen->show();
        settle();
        return *screen;
    }

    static void settle() {
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(5);
        }
    }

    ~Scene() { held.open(); }
};

bool save(VpnWorkbench& screen, const QString& folder, const QString& name) {
    Scene::settle();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!screen.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    SolvekShellTheme::install();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QSize wide(1280, 720);
    const QSize compact(560, 720);

    const std::pair<const char*, std::function<bool(Scene&)>> scenes[] = {
        {"loading",
         [&](Scene& s) {
             s.sessions.loadGate = &s.held;
             return save(s.show(wide), folder, "loading");
         }},
        {"signed_out",
         [&](Scene& s) {
             VpnWorkbench& screen = s.show(wide);
             screen.controller().emailField().setText(QStringLiteral("ann@example.com"));
             return save(screen, folder, "signed_out");
         }},
        {"signed_out_route_active",
         [&](Scene& s) {
             s.desktop.statusReply.isRunning = true;
             return save(s.show(wide), folder, "signed_out_route_active");
         }},
        {"signed_in_user",
         [&](Scene& s) {
             s.signIn(QStringLiteral("ann@example.com"), QStringLiteral("user"));
             return save(s.show(wide), folder, "signed_in_user");
         }},
        {"signed_in_admin",
         [&](Scene& s) {
             s.signIn(QStringLiteral("root@example.com"), QStringLiteral("admin"));
             return save(s.show(wide), folder, "signed_in_admin");
         }},
        {"connected_compact",
         [&](Scene& s) {
             s.signIn(QStringLiteral("a.very.long.address.of.somebody@subdivision.example.com"),
                      QStringLiteral("admin"));
             s.desktop.statusReply.isRunning = true;
             return save(s.show(compact), folder, "connected_compact");
         }},
        {"busy",
         [&](Scene& s) {
             s.api.loginGate = &s.held;
             s.desktop.statusReply.isRunning = true;
             VpnWorkbench& screen = s.show(wide);
             screen.controller().emailField().setText(QStringLiteral("ann@example.com"));
             screen.controller().passwordField().setText(QStringLiteral("secret"));
             // Let the sign-in flow run: the login waits at the gate, so the screen stays busy.
             auto flow = screen.controller().signIn();
             return save(screen, folder, "busy");
         }},
        {"region_menu",
         [&](Scene& s) {
             s.signIn(QStringLiteral("ann@example.com"), QStringLiteral("user"));
             // Compact: the offscreen screen is 800 pixels wide, and a menu is kept on screen.
             VpnWorkbench& screen = s.show(compact);
             auto* selector = screen.findChild<QWidget*>(QStringLiteral("regionSelector"));
             QTest::mouseClick(selector, Qt::LeftButton);
             Scene::settle();
             // A menu is a window of its own; draw it onto the screen where it opened.
             QPixmap shot = screen.grab();
             if (auto* menu = selector->findChild<QMenu*>()) {
                 QPainter painter(&shot);
                 painter.drawPixmap(screen.mapFromGlobal(menu->pos()), menu->grab());
             }
             return shot.save(QDir(folder).filePath(QStringLiteral("region_menu.png")));
         }},
        {"password_dialog",
         [&](Scene& s) {
             s.signIn(QStringLiteral("ann@example.com"), QStringLiteral("user"));
             VpnWorkbench& screen = s.show(wide);
             auto flow = screen.controller().changePassword();
             Scene::settle();
             auto* dialog = screen.findChild<QDialog*>();
             if (dialog != nullptr) {
                 QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("old secret"));
             }
             const bool saved = save(screen, folder, "password_dialog");
             if (dialog != nullptr) {
                 dialog->reject();
             }
             Scene::settle();
             return saved;
         }},
    };
    for (const auto& [name, render] : scenes) {
        Scene scene;
        if (!render(scene)) {
            return 1;
        }
        std::printf("%s\n", name);
    }
    return 0;
}
