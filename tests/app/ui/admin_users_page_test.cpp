// The users page over a stand-in workbench: it shows what the functions return at its last
// rebuild, rebuilds after its own actions, refreshes by a pull on the list even while "Refresh"
// is disabled, lets actions run on after it closed, keeps the keyboard on itself, and leaves
// nothing behind when it goes with its window.

#include "ui/admin/admin_users_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "solvek_shell_theme.h"
#include "support/workbench_fakes.h"
#include "ui/admin/admin_users_card.h"
#include "ui/dialogs/admin_password_reset_dialog.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/widgets/progress_spinner.h"
#include "ui/widgets/settings_field.h"
#include "ui_fixture.h"

namespace tamrel::test {
namespace {

using ui::AdminUserRow;
using ui::AdminUsersPage;

AccountUser user(qint64 id, const QString& email, bool active) {
    AccountUser u;
    u.id = id;
    u.email = email;
    u.role = QStringLiteral("user");
    u.isActive = active;
    return u;
}

// Holds the actions that wait on it until `open()`, then lets them go on from the event loop,
// as an answer from the network would.
class Hold {
public:
    // Awaited as a small value: co_awaiting the Hold itself by reference awaited a copy of it.
    struct Wait {
        Hold* hold;
        bool await_ready() const noexcept { return hold->open_; }
        void await_suspend(std::coroutine_handle<> waiting) { hold->waiting_.push_back(waiting); }
        void await_resume() const noexcept {}
    };

    Wait wait() { return Wait{this}; }

    void open() {
        open_ = true;
        for (std::coroutine_handle<> waiting : std::exchange(waiting_, {})) {
            QMetaObject::invokeMethod(
                qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        }
    }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

// What the page works from: the list and the busy flag it reads, and actions that record their
// start, hold at a gate and then change the state as the workbench would.
struct StandInWorkbench {
    QList<AccountUser> users;
    bool busy = false;
    int reads = 0;
    QStringList calls;
    // Each action holds at the gate that was set when it started.
    std::shared_ptr<Hold> gate = std::make_shared<Hold>();

    AdminUsersPageInputs inputs() {
        AdminUsersPageInputs in;
        in.users = [this] {
            ++reads;
            return users;
        };
        in.busy = [this] {
            return busy;
        };
        in.administratorEmail = QStringLiteral("root@example.com");
        in.onCreateUser = [this]() -> QCoro::Task<> {
            calls << "create";
            const std::shared_ptr<Hold> held = gate;
            co_await held->wait();
        };
        in.onToggleActive = [this](AccountUser u) -> QCoro::Task<> {
            calls << "toggle " + u.email;
            busy = true;
            for (AccountUser& listed : users) {
                if (listed.id == u.id) {
                    listed.isActive = !u.isActive;
                }
            }
            const std::shared_ptr<Hold> held = gate;
            co_await held->wait();
            busy = false;
            calls << "toggled " + u.email;
        };
        in.onResetPassword = [this](AccountUser u) -> QCoro::Task<> {
            calls << "reset " + u.email;
            const std::shared_ptr<Hold> held = gate;
            co_await held->wait();
        };
        in.onRefresh = [this]() -> QCoro::Task<> {
            calls << "refresh";
            const std::shared_ptr<Hold> held = gate;
            co_await held->wait();
            busy = false;
            calls << "refreshed";
        };
        return in;
    }
};

class AdminUsersPageTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { SolvekShellTheme::install(); }

    StandInWorkbench workbench;
    // The main screen under the page, with the button that opened it.
    QWidget host;
    QPushButton* opener = new QPushButton(QStringLiteral("Manage users"), &host);
    QPointer<AdminUsersPage> page;

    void SetUp() override {
        workbench.users = {user(1, "root@example.com", true), user(2, "b@example.com", true)};
        host.resize(900, 700);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        opener->setFocus();
    }

    void open() {
        page = new AdminUsersPage(workbench.inputs(), &host);
        settle();
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(1);
        }
    }

    AdminUserRow* row(int index) const { return page->card()->rows().at(index); }

    // The widget that a real press at `at` (in list coordinates) lands on.
    QWidget* listTarget(QPoint at) const {
        QWidget* viewport = page->list()->viewport();
        QWidget* child = viewport->childAt(at);
        return child != nullptr ? child : viewport;
    }

    // Presses on the list (on the card, not on a button), drags down by `distance`, releases.
    void pull(int distance) const {
        QWidget* viewport = page->list()->viewport();
        const QPoint start(30, 30);
        QWidget* target = listTarget(start);
        ASSERT_EQ(qobject_cast<QAbstractButton*>(target), nullptr);
        const auto local = [&](QPoint p) {
            return target->mapFrom(viewport, p);
        };
        QTest::mousePress(target, Qt::LeftButton, {}, local(start));
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = start + QPoint(0, distance * step / 4);
            QMouseEvent move(QEvent::MouseMove, local(p), viewport->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        QTest::mouseRelease(target, Qt::LeftButton, {}, local(start + QPoint(0, distance)));
    }

    // Turns the wheel upward over the list by `notches` in one quick series. Sent to the list
    // itself: the toolkit passes only a real (spontaneous) wheel event on from the card to it.
    void wheelUp(int notches) const {
        QWidget* viewport = page->list()->viewport();
        const QPoint at(30, 30);
        for (int i = 0; i < notches; ++i) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            wheel.setTimestamp(1000 + 50 * static_cast<quint64>(i));
            QApplication::sendEvent(viewport, &wheel);
        }
    }
};

TEST_F(AdminUsersPageTest, CoversTheMainScreenWithTheTopBarAndTheUsersCard) {
    open();
    EXPECT_EQ(page->geometry(), host.rect());
    EXPECT_EQ(page->closeButton()->toolTip(), "Close");
    EXPECT_EQ(page->refreshButton()->toolTip(), "Refresh");
    EXPECT_EQ(page->card()->rows().size(), 2);
    const QRect card = page->card()->geometry();
    EXPECT_EQ(card.topLeft(), QPoint(AdminUsersPage::kListPadding, AdminUsersPage::kListPadding));
    EXPECT_EQ(card.width(), page->list()->viewport()->width() - 2 * AdminUsersPage::kListPadding);

    // It follows the host's size, and a resize rebuilds it from the functions.
    workbench.users.append(user(3, "c@example.com", false));
    host.resize(760, 640);
    settle();
    EXPECT_EQ(page->geometry(), host.rect());
    EXPECT_EQ(page->card()->rows().size(), 3);
}

TEST_F(AdminUsersPageTest, PullingTheListRefreshesOnlyPastTheDistanceAndFromTheTop) {
    for (int i = 3; i < 30; ++i) {
        workbench.users.append(user(i, QStringLiteral("u%1@example.com").arg(i), true));
    }
    workbench.gate->open();
    struct Case {
        const char* gesture;
        std::function<void(AdminUsersPageTest&)> act;
        bool refreshes;
    };
    const Case cases[] = {
        {"drag past the distance",
         [](AdminUsersPageTest& t) { t.pull(AdminUsersPage::kPullDistance + 20); }, true},
        {"short drag", [](AdminUsersPageTest& t) { t.pull(AdminUsersPage::kPullDistance / 2); },
         false},
        {"drag up", [](AdminUsersPageTest& t) { t.pull(-AdminUsersPage::kPullDistance * 2); },
         false},
        {"drag while scrolled down",
         [](AdminUsersPageTest& t) {
             t.page->list()->verticalScrollBar()->setValue(200);
             t.pull(AdminUsersPage::kPullDistance + 20);
         },
         false},
        {"three wheel notches up", [](AdminUsersPageTest& t) { t.wheelUp(3); }, true},
        {"two wheel notches up", [](AdminUsersPageTest& t) { t.wheelUp(2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        open();
        workbench.calls.clear();
        c.act(*this);
        settle();
        EXPECT_EQ(workbench.calls.contains("refresh"), c.refreshes);
        EXPECT_FALSE(page->isPullRefreshing());
        page->dismiss();
        settle();
    }
}

TEST_F(AdminUsersPageTest, RefreshIsDisabledWhileBusyButAPullStillRefreshesWithASpinner) {
    workbench.busy = true;
    open();
    EXPECT_FALSE(page->refreshButton()->isEnabled());
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(workbench.calls.isEmpty());

    pull(AdminUsersPage::kPullDistance + 20);
    settle();
    EXPECT_EQ(workbench.calls, QStringList{"refresh"});
    EXPECT_TRUE(page->isPullRefreshing());
    EXPECT_TRUE(page->refreshIndicator()->isVisible());
    EXPECT_TRUE(page->refreshIndicator()->isSpinning());
    EXPECT_EQ(page->refreshIndicator()->y(), page->list()->y() + 16);
    // A second pull while the first runs starts nothing.
    pull(AdminUsersPage::kPullDistance + 20);
    settle();
    EXPECT_EQ(workbench.calls, QStringList{"refresh"});

    workbench.gate->open();
    settle();
    EXPECT_EQ(workbench.calls, (QStringList{"refresh", "refreshed"}));
    EXPECT_FALSE(page->isPullRefreshing());
    EXPECT_FALSE(page->refreshIndicator()->isVisible());
    // Rebuilt after the refresh: the workbench is no longer busy.
    EXPECT_TRUE(page->refreshButton()->isEnabled());
}

TEST_F(AdminUsersPageTest, ARowChangesOnlyAfterItsActionCompletedAndThePageRebuilt) {
    open();
    AdminUserRow* second = row(1);
    ASSERT_EQ(second->user().email, "b@example.com");
    QTest::mouseClick(second->toggleButton(), Qt::LeftButton);
    settle();
    // The workbench has changed its list and is busy, but the page shows its last rebuild.
    EXPECT_EQ(workbench.calls, QStringList{"toggle b@example.com"});
    EXPECT_FALSE(workbench.users[1].isActive);
    EXPECT_EQ(second->pillLabels(), (QStringList{"Active", "User"}));
    EXPECT_EQ(second->toggleButton()->text(), "Disable");
    EXPECT_TRUE(page->refreshButton()->isEnabled());

    workbench.gate->open();
    settle();
    EXPECT_EQ(second->pillLabels(), (QStringList{"Disabled", "User"}));
    EXPECT_EQ(second->toggleButton()->text(), "Enable");
    EXPECT_EQ(row(0)->pillLabels(), (QStringList{"Active", "User", "This account"}));
}

TEST_F(AdminUsersPageTest, ClosingWhileAnActionRunsLeavesItRunningWithoutARebuild) {
    const std::pair<const char*, std::function<void(AdminUsersPage&)>> closers[] = {
        {"Close",
         [](AdminUsersPage& p) {
             QTest::mouseClick(p.closeButton(), Qt::LeftButton);
         }},
        {"Escape",
         [](AdminUsersPage&) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
    };
    for (const auto& [how, close] : closers) {
        SCOPED_TRACE(how);
        workbench.users = {user(1, "root@example.com", true), user(2, "b@example.com", true)};
        workbench.calls.clear();
        workbench.gate = std::make_shared<Hold>();
        open();
        QTest::mouseClick(row(1)->resetButton(), Qt::LeftButton);
        settle();
        ASSERT_EQ(workbench.calls, QStringList{"reset b@example.com"});
        close(*page);
        settle();
        EXPECT_TRUE(page.isNull());
        // The focus is back where it was when the page opened.
        EXPECT_EQ(QApplication::focusWidget(), opener);

        const int reads = workbench.reads;
        workbench.gate->open();
        settle();
        EXPECT_EQ(workbench.reads, reads);
    }
}

TEST_F(AdminUsersPageTest, TheKeyboardStaysOnThePage) {
    open();
    // The page itself has the focus at first, so Escape works before anything is chosen.
    EXPECT_EQ(QApplication::focusWidget(), page.data());
    QStringList order;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        order << (focus != nullptr ? focus->accessibleName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(order, (QStringList{"Close", "Refresh", "Create user", "Reset password", "Disable",
                                  "Reset password", "Disable", "Close"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), row(1)->toggleButton());

    // Space on "Disable": the button keeps the focus, and shows "Enable" after the rebuild.
    workbench.gate->open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(workbench.calls, (QStringList{"toggle b@example.com", "toggled b@example.com"}));
    EXPECT_EQ(QApplication::focusWidget(), row(1)->toggleButton());
    EXPECT_EQ(row(1)->toggleButton()->text(), "Enable");

    // Focus that lands on the covered main screen comes back to the page.
    opener->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), row(1)->toggleButton());
}

// When the window closes, the page goes with the window's content rather than by dismiss():
// it is deleted while it, or one of its controls, has the focus of the active window, and the
// window loses its activation afterwards, which sends an event to the focus widget.
TEST_F(AdminUsersPageTest, GoingWithItsWindowLeavesNoFocusOnWhatIsGone) {
    for (int i = 3; i < 200; ++i) {
        workbench.users.append(user(i, QStringLiteral("u%1@example.com").arg(i), true));
    }
    const std::pair<const char*, std::function<void(AdminUsersPage&)>> focusOn[] = {
        {"the page",
         [](AdminUsersPage& p) {
             p.setFocus();
         }},
        {"a row's button",
         [](AdminUsersPage& p) {
             p.card()->rows().first()->toggleButton()->setFocus();
         }},
    };
    for (const auto& [where, focus] : focusOn) {
        SCOPED_TRACE(where);
        auto window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* going = new AdminUsersPage(workbench.inputs(), window.get());
        settle();
        focus(*going);
        QList<QWidget*> gone = going->findChildren<QWidget*>();
        gone << going;
        ASSERT_TRUE(gone.contains(QApplication::focusWidget()));

        delete going;
        EXPECT_FALSE(gone.contains(QApplication::focusWidget()));
        window.reset();
        settle();
    }
}

using AdminFromMainScreenTest = MainScreenFixture;

TEST_F(AdminFromMainScreenTest, AnAdministratorManagesAccountsThroughTheRealWidgets) {
    signedInAs("root@example.com", "admin", {sampleRegion("fra")});
    AccountUser other = sampleUser("b@example.com", "user");
    other.id = 8;
    api.users = {sessions.stored->user, other};
    show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    QAbstractButton* manage = button("Manage users");
    ASSERT_NE(manage, nullptr);
    QTest::mouseClick(manage, Qt::LeftButton);
    settle();
    QPointer<ui::AdminUsersPage> page = screen->findChild<ui::AdminUsersPage*>();
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(page->card()->rows().size(), 2);

    // Create an administrator account; the list is fetched again and shown after the rebuild.
    AccountUser created = sampleUser("new@example.com", "admin");
    created.id = 9;
    api.users.append(created);
    QTest::mouseClick(page->card()->createButton(), Qt::LeftButton);
    settle();
    auto* create = screen->findChild<ui::CreateUserDialog*>();
    ASSERT_NE(create, nullptr);
    QTest::keyClicks(create->emailField()->lineEdit(), " new@example.com ");
    QTest::keyClicks(create->passwordField()->lineEdit(), "temp pw");
    QTest::mouseClick(create->roleField(), Qt::LeftButton);
    QMenu* roles = create->roleField()->menu();
    ASSERT_NE(roles, nullptr);
    QTest::mouseClick(roles, Qt::LeftButton, {},
                      roles->actionGeometry(roles->actions().at(1)).center());
    // The offscreen platform does not give the window its activation back after a popup.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    QTest::mouseClick(create->createButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(
        journal.contains("createUser token-root@example.com new@example.com temp pw admin"));
    ASSERT_EQ(page->card()->rows().size(), 3);
    EXPECT_EQ(page->card()->rows().at(2)->pillLabels(), (QStringList{"Active", "Admin"}));

    // Disable, then enable again.
    AdminUserRow* row = page->card()->rows().at(1);
    api.users[1].isActive = false;
    QTest::mouseClick(row->toggleButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(journal.contains("setUserActive token-root@example.com 8 false"));
    EXPECT_EQ(row->pillLabels(), (QStringList{"Disabled", "User"}));
    EXPECT_EQ(screen->controller().state().statusMessage, "b@example.com disabled.");
    api.users[1].isActive = true;
    QTest::mouseClick(row->toggleButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(journal.contains("setUserActive token-root@example.com 8 true"));
    EXPECT_EQ(row->toggleButton()->text(), "Disable");

    // Reset its password.
    QTest::mouseClick(row->resetButton(), Qt::LeftButton);
    settle();
    auto* reset = screen->findChild<ui::AdminPasswordResetDialog*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->titleLabel()->text(), "Reset password for b@example.com");
    QTest::keyClicks(reset->newPasswordField()->lineEdit(), "fresh");
    QTest::mouseClick(reset->resetButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(journal.contains("adminChangePassword token-root@example.com 8 fresh"));
    EXPECT_EQ(screen->controller().state().statusMessage, "Password reset for b@example.com.");

    // Closing returns to the main screen as it was.
    QTest::mouseClick(page->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(cardName(), "signedInCard");
    EXPECT_EQ(QApplication::focusWidget(), button("Manage users"));
}

}  // namespace
}  // namespace tamrel::test
