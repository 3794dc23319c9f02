// Renders the main screen in each of its states, on fake services, into PNG files for review.
// Usage: app_ui_screens OUTPUT_FOLDER [LANGUAGE]   (en, ru, fa, zh_CN; English by default)

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/workbench/workbench_fixture.h"
#include "solvek_shell_theme.h"
#include "support/fake_language.h"
#include "support/fake_services.h"
#include "ui/admin/admin_user_list.h"
#include "ui/admin/admin_users_card.h"
#include "ui/admin/admin_users_page.h"
#include "ui/dialogs/qt_workbench_dialogs.h"
#include "ui/vpn_workbench.h"

using namespace tamrel;
using namespace tamrel::test;

namespace {

// Draws the main screen in a fixed list of states and writes one PNG for each. For every state
// main makes a new Scene, whose fakes are set up first; show() then builds the workbench on them,
// and the state's callback drives it through its controller or with simulated input before the
// picture is taken. Fakes have to be set before show(), because it also lets the screen run for a
// moment and take their answers. A state that must be caught halfway has an operation wait at the
// Scene's gate, which opens only when the Scene ends.
struct Scene : FakeServices {
    FakeLanguage language;
    // Scenes hand out the address of this gate, so a Scene has to stay in place while its screen
    // lives; main keeps it as a local variable.
    Gate held;
    // Declared last so that it is destroyed first: the workbench is built on the language setting
    // above and on the fakes of the base class, which therefore outlive it.
    std::unique_ptr<VpnWorkbench> screen;

    // Call before show(). It fills both sides of a sign-in, the stored session and the server's
    // answers, so that the screen finds a session already there and needs no login.
    void signIn(const QString& email, const QString& role) {
        const QList<VpnServerOption> regions{sampleRegion("fra"), sampleRegion("hel"),
                                             sampleRegion("ams")};
        sessions.stored = sampleSession(email, role, regions);
        // Taken from the stored session rather than made anew, so that the server confirms the
        // same user and access that the session holds.
        api.user = sessions.stored->user;
        api.profile = sessions.stored->vpnAccess;
        api.regions = regions;
        // The second of the three regions, so that the picture shows a stored choice and not
        // simply the first entry.
        settings.stored = settings.stored.copyWith({.selectedRegionId = QStringLiteral("hel")});
    }

    // The returned reference is good until the next show() or the end of the Scene, as the Scene
    // owns the screen.
    VpnWorkbench& show(QSize size) {
        screen =
            std::make_unique<VpnWorkbench>(services(), autostart, language.setting, defaultDraft());
        screen->resize(size);
        screen->show();
        settle();
        return *screen;
    }

    // Gives the event loop eight turns of 5 ms, about 40 ms in all, for queued events, layout and
    // resumed coroutines. It waits for a time and checks no condition, so work that takes longer
    // is not in the picture.
    static void settle() {
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(5);
        }
    }

    // An administrator with accounts of each kind: their own, a disabled one, a plain user.
    void signInAdministrator() {
        // The same address as account 1 below, which makes that entry the administrator's own.
        signIn(QStringLiteral("root@example.com"), QStringLiteral("admin"));
        const auto account = [](qint64 id, const char* email, const char* role, bool active,
                                const char* created) {
            AccountUser user = sampleUser(QString::fromLatin1(email), QString::fromLatin1(role));
            user.id = id;
            user.isActive = active;
            user.createdAt = parseIso8601Instant(QString::fromLatin1(created));
            return user;
        };
        // The order matters: the password reset scene picks its account by index, and index 1 is
        // the disabled one.
        api.users = {
            account(1, "root@example.com", "admin", true, "2023-11-02T09:15:00Z"),
            account(2, "dana.fischer@example.com", "user", false, "2024-02-29T12:00:00Z"),
            account(3, "ops@example.com", "admin", true, "2024-06-18T16:40:00Z"),
            account(4, "a.very.long.address.of.somebody@subdivision.example.com", "user", true,
                    "2025-01-05T08:00:00Z"),
        };
    }

    // Needs show() to have run, since it searches below the screen. The result is null until the
    // page has been created, so callers settle after openAdminPage() and test the pointer.
    ui::AdminUsersPage* page() const { return screen->findChild<ui::AdminUsersPage*>(); }

    // This body runs before any member is destroyed, so an operation still waiting at the gate is
    // let go while the screen and the fakes exist.
    ~Scene() { held.open(); }
};

// Settles first, so a caller may come here straight after its last click or key. False means the
// file could not be written, which ends the whole run.
bool save(VpnWorkbench& screen, const QString& folder, const QString& name) {
    Scene::settle();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // grab() draws the screen with its child widgets but not other windows; the region menu scene
    // has to add its menu by hand for that reason. The format follows from the .png ending.
    if (!screen.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Counted before QApplication takes its own options out of argv, so an option meant for Qt
    // counts as an argument here. Exit code 2 stands for wrong usage, 1 for a picture that was not
    // written.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [LANGUAGE]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    ui::AppLanguage language;
    // Applied before the first Scene exists, so each screen is built in the chosen language from
    // the start.
    if (argc == 3) {
        language.apply(QString::fromLatin1(argv[2]));
    }
    SolvekShellTheme::install();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // An existing folder is fine. One that cannot be made shows up at the first picture, whose
    // save fails.
    QDir().mkpath(folder);
    const QSize wide(1280, 720);
    const QSize compact(560, 720);

    // Each entry pairs a name, printed when the scene is done and also used as the file name, with
    // a callback that returns whether its picture was written. The callbacks capture the folder
    // and sizes by reference, so they are usable only inside main.
    const std::pair<const char*, std::function<bool(Scene&)>> scenes[] = {
        {"loading",
         [&](Scene& s) {
             // Set before show(), which would otherwise let the stored session finish loading.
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
             // No session is stored in this scene, so the route is reported as running while
             // nobody is signed in.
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
             // The task is held in a local variable until after the picture, with the login still
             // waiting at the gate.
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
             // Without a menu the picture is still saved, only showing the screen alone.
             if (auto* menu = selector->findChild<QMenu*>()) {
                 QPainter painter(&shot);
                 // The menu's position is in global coordinates and has to be made relative to the
                 // screen. With the screen at (100, 50) and the menu at (140, 300), it is drawn at
                 // (40, 250).
                 painter.drawPixmap(screen.mapFromGlobal(menu->pos()), menu->grab());
             }
             // Written here and not through save(), which would grab the screen again and lose the
             // menu drawn on top.
             return shot.save(QDir(folder).filePath(QStringLiteral("region_menu.png")));
         }},
        {"admin_users",
         [&](Scene& s) {
             s.signInAdministrator();
             VpnWorkbench& screen = s.show(wide);
             screen.controller().openAdminPage();
             return save(screen, folder, "admin_users");
         }},
        {"admin_users_compact_end",
         [&](Scene& s) {
             s.signInAdministrator();
             VpnWorkbench& screen = s.show(compact);
             screen.controller().openAdminPage();
             Scene::settle();
             // Scrolled to the end, where the long address has to wrap.
             if (ui::AdminUsersPage* page = s.page()) {
                 // The maximum is known only once the rows have been laid out, hence the settling
                 // before this.
                 QScrollBar* bar = page->list()->verticalScrollBar();
                 bar->setValue(bar->maximum());
             }
             return save(screen, folder, "admin_users_compact_end");
         }},
        {"admin_users_no_match",
         [&](Scene& s) {
             s.signInAdministrator();
             VpnWorkbench& screen = s.show(wide);
             screen.controller().openAdminPage();
             Scene::settle();
             if (ui::AdminUsersPage* page = s.page()) {
                 page->card()->filterEdit()->setFocus();
                 // None of the four sample addresses contains this text; the nearest, "somebody@",
                 // differs just before "body@". The list is left with no match.
                 QTest::keyClicks(page->card()->filterEdit(), QStringLiteral("nobody@"));
             }
             Scene::settle();
             return save(screen, folder, "admin_users_no_match");
         }},
        {"admin_users_busy",
         [&](Scene& s) {
             s.signInAdministrator();
             VpnWorkbench& screen = s.show(wide);
             // The page as the workbench gives it, but busy, and with a pulled refresh that
             // waits at the gate.
             AdminUsersPageInputs inputs;
             // A copy taken once: the page built below keeps showing these accounts whatever the
             // controller's state does later.
             const QList<AccountUser> users = screen.controller().state().users;
             inputs.users = [users] {
                 return users;
             };
             inputs.busy = [] {
                 return true;
             };
             inputs.administratorEmail = QStringLiteral("root@example.com");
             // The lambda below is a coroutine, and its captured pointer lives in the lambda
             // object, not in the coroutine's own frame. The object must therefore exist while a
             // refresh waits, which it does as part of the page's inputs.
             Gate* held = &s.held;
             inputs.onRefresh = [held]() -> QCoro::Task<> {
                 co_await held->pass();
             };
             auto* page = new ui::AdminUsersPage(std::move(inputs), &screen);
             Scene::settle();
             QWidget* list = page->list()->viewport();
             const QPoint start(40, 40);
             // Goes 20 pixels beyond the pull distance, so that the drag counts as a full pull.
             // Were the distance 60, the drag would run from y = 40 to y = 120.
             const QPoint end = start + QPoint(0, ui::AdminUsersPage::kPullDistance + 20);
             QTest::mousePress(list, Qt::LeftButton, {}, start);
             // In a move event the held button belongs in the set of pressed buttons, while the
             // button that caused the event is none. Without the left button in that set this
             // would be hovering, not dragging.
             QMouseEvent move(QEvent::MouseMove, end, list->mapToGlobal(end), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(list, &move);
             QTest::mouseRelease(list, Qt::LeftButton, {}, end);
             return save(screen, folder, "admin_users_busy");
         }},
        {"create_user_dialog",
         [&](Scene& s) {
             s.signInAdministrator();
             VpnWorkbench& screen = s.show(wide);
             screen.controller().openAdminPage();
             Scene::settle();
             // The flow stays suspended while its dialog is open, so the lines below can fill in
             // the dialog and take the picture.
             auto flow = screen.controller().createUser();
             Scene::settle();
             auto* dialog = screen.findChild<QDialog*>();
             if (dialog != nullptr) {
                 // Keys go to whichever widget has the focus, so this relies on the dialog
                 // focusing its address field first and on Tab leading to the password.
                 QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("new@example.com"));
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                 QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("temporary"));
             }
             // The result is kept rather than returned at once, because the dialog must be closed
             // whether or not the picture was written.
             const bool saved = save(screen, folder, "create_user_dialog");
             if (dialog != nullptr) {
                 dialog->reject();
             }
             // Lets the flow take the rejection and run to its end before its task and the Scene
             // go away.
             Scene::settle();
             return saved;
         }},
        {"reset_password_dialog",
         [&](Scene& s) {
             s.signInAdministrator();
             VpnWorkbench& screen = s.show(wide);
             screen.controller().openAdminPage();
             Scene::settle();
             auto flow = screen.controller().resetUserPassword(s.api.users.at(1));
             Scene::settle();
             auto* dialog = screen.findChild<QDialog*>();
             const bool saved = save(screen, folder, "reset_password_dialog");
             if (dialog != nullptr) {
                 dialog->reject();
             }
             Scene::settle();
             return saved;
         }},
        {"settings",
         [&](Scene& s) {
             s.signIn(QStringLiteral("ann@example.com"), QStringLiteral("user"));
             s.desktop.statusReply =
                 DesktopSessionStatus{.isRunning = true, .xrayVersion = QStringLiteral("25.4.30")};
             VpnWorkbench& screen = s.show(wide);
             // Found by object name, which unlike the label does not change with the language.
             if (auto* open = screen.findChild<QAbstractButton*>(QStringLiteral("settingsButton")))
                 open->click();
             return save(screen, folder, "settings");
         }},
        {"settings_unusable_compact",
         [&](Scene& s) {
             s.settings.stored = s.settings.stored.copyWith(
                 {.xrayBinaryPath = QStringLiteral("/home/ann/Downloads/Xray-linux-64/xray")});
             // Replaced before the panel is opened, since opening it is what asks for the check.
             // The exception is how the host reports a program it refuses.
             s.desktop.checkAnswer = [](const QString&) -> XrayProgram {
                 throw ChannelCallException(
                     "XRAY_UNSUPPORTED",
                     "This Xray is version 25.1.30; Tamrel needs Xray 25.3.6 or newer.",
                     engine::ChannelValue());
             };
             VpnWorkbench& screen = s.show(compact);
             if (auto* open = screen.findChild<QAbstractButton*>(QStringLiteral("settingsButton")))
                 open->click();
             return save(screen, folder, "settings_unusable_compact");
         }},
        {"settings_file_dialog",
         [&](Scene& s) {
             VpnWorkbench& screen = s.show(wide);
             if (auto* open = screen.findChild<QAbstractButton*>(QStringLiteral("settingsButton")))
                 open->click();
             Scene::settle();
             // This button belongs to the settings panel, so it can be found only after the panel
             // has opened and settled.
             if (auto* choose =
                     screen.findChild<QAbstractButton*>(QStringLiteral("chooseXrayButton")))
                 choose->click();
             const bool saved = save(screen, folder, "settings_file_dialog");
             if (auto* dialog = screen.findChild<QDialog*>(QStringLiteral("xrayProgramDialog")))
                 dialog->reject();
             Scene::settle();
             return saved;
         }},
        {"password_dialog",
         [&](Scene& s) {
             s.signIn(QStringLiteral("ann@example.com"), QStringLiteral("user"));
             VpnWorkbench& screen = s.show(wide);
             auto flow = screen.controller().changePassword();
             Scene::settle();
             auto* dialog = screen.findChild<QDialog*>();
             if (dialog != nullptr) {
                 // Only the first field is filled; the others are pictured empty.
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
        // A new Scene for each state, destroyed before the next begins, so no fake answer or open
        // gate carries over.
        Scene scene;
        if (!render(scene)) {
            return 1;
        }
        // Printed only after the picture is written, so the last name in the output is the last
        // scene that succeeded.
        std::printf("%s\n", name);
    }
    return 0;
}
