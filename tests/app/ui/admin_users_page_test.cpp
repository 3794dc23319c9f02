// The users page over a stand-in workbench: it shows what the functions return at its last
// rebuild, rebuilds after its own actions, refreshes by a pull on the list even while "Refresh"
// is disabled, lets actions run on after it closed, and keeps the keyboard on itself. With many
// accounts only the rows in sight exist, Tab still reaches every account, a rebuild keeps the
// filter, the place and the focus, and the page leaves nothing behind when it goes with its
// window.

#include "ui/admin/admin_users_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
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
#include "ui/admin/admin_user_list.h"
#include "ui/admin/admin_user_row.h"
#include "ui/admin/admin_users_card.h"
#include "ui/admin/filtered_users.h"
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

// `count` accounts with ids from 1 and addresses in list order.
QList<AccountUser> manyUsers(int count) {
    QList<AccountUser> users;
    for (int i = 0; i < count; ++i) {
        users << user(i + 1, QStringLiteral("user%1@example.com").arg(i, 5, 10, QChar(u'0')), true);
    }
    return users;
}

// Lets the results of matches that were still running when their page went arrive (the page
// waited for the matches themselves as it went).
void finishMatches() {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(1);
    }
}

// What an assistive client finds as the user_row(email) of the black-box run does: the showing
// node named `email` of the role it reads as "filler", whose parent is the row.
QAccessibleInterface* accessibleRowOf(QWidget* root, const QString& email) {
    std::function<QAccessibleInterface*(QAccessibleInterface*)> find =
        [&](QAccessibleInterface* node) -> QAccessibleInterface* {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child == nullptr || child->state().invisible) {
                continue;
            }
            if (child->role() == QAccessible::Client && child->text(QAccessible::Name) == email) {
                return child->parent();
            }
            if (QAccessibleInterface* found = find(child)) {
                return found;
            }
        }
        return nullptr;
    };
    return find(QAccessible::queryAccessibleInterface(root));
}

// The showing push button named `name` under `node`.
QAccessibleInterface* accessibleButton(QAccessibleInterface* node, const QString& name) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child == nullptr || child->state().invisible) {
            continue;
        }
        if (child->role() == QAccessible::Button && child->text(QAccessible::Name) == name) {
            return child;
        }
        if (QAccessibleInterface* found = accessibleButton(child, name)) {
            return found;
        }
    }
    return nullptr;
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

    // Presses on `surface` (by default the list; on a row, not on a button), drags down by
    // `distance`, releases.
    void pull(int distance, QWidget* surface = nullptr) const {
        if (surface == nullptr) {
            surface = page->list()->viewport();
        }
        const QPoint start(30, 30);
        QWidget* target = surface->childAt(start) != nullptr ? surface->childAt(start) : surface;
        ASSERT_EQ(qobject_cast<QAbstractButton*>(target), nullptr);
        const auto local = [&](QPoint p) {
            return target->mapFrom(surface, p);
        };
        QTest::mousePress(target, Qt::LeftButton, {}, local(start));
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = start + QPoint(0, distance * step / 4);
            QMouseEvent move(QEvent::MouseMove, local(p), surface->mapToGlobal(p), Qt::NoButton,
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
    EXPECT_EQ(card.width(), page->width() - 2 * AdminUsersPage::kListPadding);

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

    // With no accounts there is no list to press on, and a pull on the card loads them.
    workbench.users.clear();
    open();
    workbench.calls.clear();
    pull(AdminUsersPage::kPullDistance + 20, page->card());
    settle();
    EXPECT_TRUE(workbench.calls.contains("refresh"));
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
    // Come down from under the top bar, to a little below it.
    EXPECT_EQ(page->refreshIndicator()->y(), page->card()->parentWidget()->y() + 16);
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
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        order << (focus != nullptr ? focus->accessibleName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(order,
              (QStringList{"Close", "Refresh", "Create user", "Filter users by email",
                           "Reset password", "Disable", "Reset password", "Disable", "Close"}));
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

TEST_F(AdminUsersPageTest, OnlyTheRowsInSightExistAndTheyFollowTheScroll) {
    workbench.users = manyUsers(20'000);
    open();
    ui::AdminUserList* list = page->list();
    QScrollBar* bar = list->verticalScrollBar();
    const int pitch = list->rowHeight() + ui::AdminUserList::kRowGap;
    ASSERT_GT(list->rowHeight(), 0);
    const int perScreen = list->viewport()->height() / pitch + 2;
    // Each row shows the account of its place, consecutive ones, and the rows cover the view.
    const auto checkRows = [&] {
        const QList<AdminUserRow*> rows = page->card()->rows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_LE(page->findChildren<AdminUserRow*>().size(), 3 * perScreen + 2);
        const qsizetype first = list->indexOfRow(rows.first());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const qsizetype index = first + i;
            EXPECT_EQ(list->indexOfRow(rows[i]), index);
            EXPECT_EQ(rows[i]->emailText(), workbench.users[index].email);
            EXPECT_EQ(rows[i]->y(), index * pitch - bar->value());
        }
        EXPECT_LE(rows.first()->y(), 0);
        EXPECT_GE(rows.last()->geometry().bottom(), list->viewport()->height() - pitch);
    };
    checkRows();
    for (const int value : {bar->maximum() / 2, bar->maximum(), 0}) {
        SCOPED_TRACE(value);
        bar->setValue(value);
        settle();
        checkRows();
    }
    // The card runs on past the page's bottom edge, and its list ends at that edge: what shows
    // of a row in the window is in the list. At the end, the last row stands clear of the edge.
    const QWidget* viewport = list->viewport();
    EXPECT_EQ(viewport->mapTo(page, QPoint(0, viewport->height())).y(), page->height());
    bar->setValue(bar->maximum());
    settle();
    AdminUserRow* lastRow = page->card()->rows().last();
    EXPECT_EQ(lastRow->emailText(), "user19999@example.com");
    EXPECT_EQ(lastRow->mapTo(page, QPoint(0, lastRow->height())).y() + AdminUsersPage::kListPadding,
              page->height());

    // An assistive client finds an account in sight by its e-mail, with its buttons in its row;
    // one far out of sight has no row at all.
    QAccessibleInterface* found = accessibleRowOf(page, "user19998@example.com");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(accessibleButton(found, "Disable"), nullptr);
    EXPECT_NE(accessibleButton(found, "Reset password"), nullptr);
    EXPECT_EQ(accessibleRowOf(page, "user00000@example.com"), nullptr);

    // The row with the focus keeps its account however far the list scrolls: Space on it acts
    // on that account.
    workbench.gate->open();
    AdminUserRow* focused = page->card()->rows().last();
    focused->toggleButton()->setFocus();
    bar->setValue(0);
    settle();
    EXPECT_EQ(focused->emailText(), "user19999@example.com");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(workbench.calls.first(), "toggle user19999@example.com");
}

TEST_F(AdminUsersPageTest, TabGoesThroughTheAccountsInListOrderScrollingEachIntoView) {
    workbench.users = manyUsers(20'000);
    open();
    ui::AdminUserList* list = page->list();
    const auto focusedRow = [&] {
        for (AdminUserRow* row : page->card()->rows()) {
            if (row->isAncestorOf(QApplication::focusWidget())) {
                return row;
            }
        }
        return static_cast<AdminUserRow*>(nullptr);
    };
    const auto inView = [&](const AdminUserRow* row) {
        return row->y() >= 0 && row->geometry().bottom() < list->viewport()->height();
    };
    // Back from "Close": the last account's last button.
    page->closeButton()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    AdminUserRow* row = focusedRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->emailText(), "user19999@example.com");
    EXPECT_EQ(QApplication::focusWidget(), row->toggleButton());
    EXPECT_TRUE(inView(row));
    // From the filter, even with the list scrolled to its end: the first account.
    page->card()->filterEdit()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    row = focusedRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->emailText(), "user00000@example.com");
    EXPECT_EQ(QApplication::focusWidget(), row->resetButton());
    // On from the last row there is to the account after it, which had no row yet.
    AdminUserRow* last = page->card()->rows().last();
    const qsizetype next = list->indexOfRow(last) + 1;
    last->toggleButton()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    row = focusedRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->emailText(), workbench.users[next].email);
    EXPECT_EQ(QApplication::focusWidget(), row->resetButton());
    EXPECT_TRUE(inView(row));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), last->toggleButton());
}

TEST_F(AdminUsersPageTest, ARebuildKeepsTheFilterThePlaceAndTheFocusedAccount) {
    workbench.users = manyUsers(600);
    open();
    ui::AdminUserList* list = page->list();
    const auto rowOf = [&](const QString& email) {
        for (AdminUserRow* shown : page->card()->rows()) {
            if (shown->emailText() == email) {
                return shown;
            }
        }
        return static_cast<AdminUserRow*>(nullptr);
    };
    QTest::keyClicks(page->card()->filterEdit(), "7");
    const qsizetype matching = list->shownCount();
    ASSERT_GT(matching, 100);
    // The 31st match stands 40 pixels above the top of the view.
    list->verticalScrollBar()->setValue(30 * (list->rowHeight() + ui::AdminUserList::kRowGap) + 40);
    settle();
    const QString atTop = list->users().at(30).email;
    ASSERT_NE(rowOf(atTop), nullptr);
    ASSERT_EQ(rowOf(atTop)->y(), -40);
    const QString focused = list->users().at(31).email;
    rowOf(focused)->toggleButton()->setFocus();

    // The toggle runs; meanwhile a matching account is added at the head of the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    workbench.users.prepend(user(9999, QStringLiteral("first7@example.com"), true));
    workbench.gate->open();
    settle();

    EXPECT_EQ(page->card()->filterEdit()->text(), "7");
    EXPECT_EQ(list->shownCount(), matching + 1);
    EXPECT_EQ(list->users().first().email, "first7@example.com");
    ASSERT_NE(rowOf(atTop), nullptr);
    EXPECT_EQ(rowOf(atTop)->y(), -40);
    // The focus is still on the toggled account's button, which now offers the opposite.
    ASSERT_NE(rowOf(focused), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), rowOf(focused)->toggleButton());
    EXPECT_EQ(rowOf(focused)->toggleButton()->text(), "Enable");
}

TEST_F(AdminUsersPageTest, EscapeInTheFilterClearsItBeforeItClosesThePage) {
    open();
    page->card()->filterEdit()->setFocus();
    QTest::keyClicks(page->card()->filterEdit(), "b@");
    ASSERT_EQ(page->list()->shownCount(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->card()->filterEdit()->text().isEmpty());
    EXPECT_EQ(page->list()->shownCount(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(page.isNull());
}

// When the window closes, the page goes with the window's content rather than by dismiss():
// it is deleted while it, or one of its controls, has the focus of the active window, and the
// window loses its activation afterwards, which sends an event to the focus widget.
TEST_F(AdminUsersPageTest, GoingWithItsWindowLeavesNoFocusOnWhatIsGone) {
    workbench.users = manyUsers(static_cast<int>(ui::FilteredUsers::kWorkerThreshold) + 1000);
    const std::pair<const char*, std::function<void(AdminUsersPage&)>> focusOn[] = {
        {"the page",
         [](AdminUsersPage& p) {
             p.setFocus();
         }},
        {"a row's button",
         [](AdminUsersPage& p) {
             p.card()->rows().first()->toggleButton()->setFocus();
         }},
        {"the filter, with its match running",
         [](AdminUsersPage& p) {
             QTest::keyClicks(p.card()->filterEdit(), "user01");
             EXPECT_TRUE(p.card()->isFiltering());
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
        finishMatches();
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

TEST_F(AdminFromMainScreenTest, TheWindowClosesWithTheUsersPageOpenOnManyAccounts) {
    signedInAs("root@example.com", "admin", {sampleRegion("fra")});
    api.users = {sessions.stored->user};
    for (int i = 0; i < 3'000; ++i) {
        AccountUser other = sampleUser(QStringLiteral("user%1@example.com").arg(i), "user");
        other.id = 100 + i;
        api.users.append(other);
    }
    show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    QTest::mouseClick(button("Manage users"), Qt::LeftButton);
    settle();
    auto* page = screen->findChild<ui::AdminUsersPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->list()->shownCount(), 3'001);
    page->list()->verticalScrollBar()->setValue(page->list()->verticalScrollBar()->maximum());
    QTest::keyClicks(page->card()->filterEdit(), "user2");

    // As the host closes the window: off the screen, then the application's widgets go; the
    // filter's match, still running, finds nothing to show its result in.
    screen->hide();
    screen.reset();
    finishMatches();
}

}  // namespace
}  // namespace tamrel::test
