// The create-user and password-reset dialogs, opened the way the controller opens them: their
// presence checks, their results, the role that every opening starts with, and the ways to
// dismiss them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>

#include "solvek_shell_theme.h"
#include "support/run_task.h"
#include "ui/dialogs/admin_password_reset_dialog.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/dialogs/qt_workbench_dialogs.h"
#include "ui/widgets/settings_field.h"
#include "ui_fixture.h"

namespace tamrel::test {
namespace {

using ui::AdminPasswordResetDialog;
using ui::CreateUserDialog;

// Runs a dialog from opening to result in one call. The ask helpers take a function that acts on
// the open dialog and hand back what the request produced, with no value meaning it was dismissed.
class AdminDialogsTest : public DialogHostFixture {
protected:
    std::optional<CreateUserRequest> askCreate(const std::function<void(CreateUserDialog&)>& act) {
        // The action is registered before the dialog is asked for, because runTask returns only
        // after the wait is over. The action itself must therefore close the dialog, by accepting
        // or dismissing it.
        whenOpen<CreateUserDialog>(act);
        return runTask(dialogs.askCreateUser(), std::chrono::seconds(5));
    }

    std::optional<AdminPasswordResetRequest> askReset(
        const QString& email, const std::function<void(AdminPasswordResetDialog&)>& act) {
        whenOpen<AdminPasswordResetDialog>(act);
        return runTask(dialogs.askPasswordReset(email), std::chrono::seconds(5));
    }

    // Opens the role menu with a click and clicks the entry with the label.
    static void chooseRole(CreateUserDialog& dialog, const QString& label) {
        QTest::mouseClick(dialog.roleField(), Qt::LeftButton);
        QMenu* menu = dialog.roleField()->menu();
        // This and the FAIL below leave only chooseRole; the test that called it carries on, so
        // its own role checks still run.
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == label) {
                // actionGeometry is in the menu's own coordinates, which is what mouseClick
                // expects for a click on the menu.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no role entry " << label.toStdString();
    }
};

TEST_F(AdminDialogsTest, CreateChecksOnlyPresenceTrimsTheEmailAndKeepsThePassword) {
    struct Case {
        QString email;
        QString password;
        std::optional<QString> acceptedEmail;  // none: "Create" does nothing
    };
    // The email is trimmed before the presence check and the password is not, so three blanks
    // count as no email while a single blank is a password. The form of the address is not
    // checked.
    const Case cases[] = {
        {"   ", "secret", std::nullopt},
        {"ann@example.com", "", std::nullopt},
        {"  ann@example.com  ", " ", "ann@example.com"},
        {"not an address", " pass word ", "not an address"},
    };
    for (const Case& c : cases) {
        // Names the row in failures, including those raised inside the action below.
        SCOPED_TRACE(c.email.toStdString() + "|" + c.password.toStdString());
        const auto request = askCreate([&c](CreateUserDialog& dialog) {
            EXPECT_EQ(dialog.titleLabel()->text(), "Create user");
            type(dialog.emailField(), c.email);
            type(dialog.passwordField(), c.password);
            // Counted after typing and just before the click, so a message label added by the
            // refused click would show up as a difference.
            const auto widgets = dialog.findChildren<QWidget*>().size();
            QTest::mouseClick(dialog.createButton(), Qt::LeftButton);
            if (!c.acceptedEmail) {
                // Nothing happens and nothing is said.
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(dialog.findChildren<QWidget*>().size(), widgets);
                // A refused click leaves the dialog open, so it has to be cancelled here for
                // askCreate to get its result.
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            }
        });
        ASSERT_EQ(request.has_value(), c.acceptedEmail.has_value());
        if (request) {
            EXPECT_EQ(request->email, *c.acceptedEmail);
            EXPECT_EQ(request->password, c.password);
            // The role was not touched, so the request carries the initial one.
            EXPECT_EQ(request->role, "user");
        }
        // A dialog left open would be in the way of the next row's action.
        EXPECT_EQ(dialogs.openDialog(), nullptr);
    }
}

// The menu shows capitalised labels while the request carries lower-case values, so both are
// checked. The first dialog is accepted as Admin to give a later one something it could wrongly
// remember.
TEST_F(AdminDialogsTest, EveryCreateDialogStartsWithTheRoleUser) {
    const auto admin = askCreate([](CreateUserDialog& dialog) {
        EXPECT_EQ(dialog.roleField()->labels(), (QStringList{"User", "Admin"}));
        EXPECT_EQ(dialog.roleField()->currentLabel(), "User");
        chooseRole(dialog, "Admin");
        EXPECT_EQ(dialog.roleField()->currentLabel(), "Admin");
        type(dialog.emailField(), "boss@example.com");
        type(dialog.passwordField(), "pw");
        QTest::mouseClick(dialog.createButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(admin.has_value());
    EXPECT_EQ(admin->role, "admin");

    // The first round follows a dialog accepted with Admin, the second one in which the role was
    // changed and set back; both must open with User.
    for (int opening = 0; opening < 2; ++opening) {
        const auto request = askCreate([](CreateUserDialog& dialog) {
            EXPECT_EQ(dialog.roleField()->currentLabel(), "User");
            EXPECT_EQ(dialog.selectedRole(), "user");
            // Choosing and then going back keeps the value of the entry chosen last.
            chooseRole(dialog, "Admin");
            chooseRole(dialog, "User");
            type(dialog.emailField(), "ann@example.com");
            type(dialog.passwordField(), "pw");
            QTest::mouseClick(dialog.createButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->role, "user");
    }
}

TEST_F(AdminDialogsTest, CreateDialogLayoutMaskingAndTabOrder) {
    // The result is ignored, as the dialog is only measured and then cancelled.
    askCreate([](CreateUserDialog& dialog) {
        EXPECT_EQ(dialog.emailField()->lineEdit()->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(dialog.passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.roleField()->menuSize(), 320);
        EXPECT_EQ(dialog.emailField()->width(), CreateUserDialog::kContentWidth);
        EXPECT_EQ(dialog.roleField()->width(), CreateUserDialog::kContentWidth);
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the extra 1. A field at y 0 with height 40 has bottom 39, and a next field at y 50
        // gives 50 - 39 - 1 = 10, the true gap.
        EXPECT_EQ(dialog.passwordField()->y() - dialog.emailField()->geometry().bottom() - 1,
                  CreateUserDialog::kFieldGap);
        EXPECT_EQ(dialog.roleField()->y() - dialog.passwordField()->geometry().bottom() - 1,
                  CreateUserDialog::kFieldGap);
        // The tab walk below starts from here, so the order it collects depends on the email field
        // having the focus first.
        EXPECT_EQ(QApplication::focusWidget(), dialog.emailField()->lineEdit());
        QStringList order;
        for (int i = 0; i < 5; ++i) {
            // The key goes to whichever widget has the focus at that moment, so each press
            // continues from where the last one arrived. The fifth press wraps around to the email
            // field, which shows that the chain is closed and holds these five stops.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->accessibleName();
        }
        EXPECT_EQ(order,
                  (QStringList{"Temporary password", "Role", "Cancel", "Create", "Email address"}));
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
}

TEST_F(AdminDialogsTest, ResetIsTitledWithTheEmailAndReturnsThePasswordAsTyped) {
    const auto request = askReset("ann@example.com", [](AdminPasswordResetDialog& dialog) {
        EXPECT_EQ(dialog.titleLabel()->text(), "Reset password for ann@example.com");
        EXPECT_EQ(dialog.newPasswordField()->lineEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.newPasswordField()->width(), AdminPasswordResetDialog::kContentWidth);
        EXPECT_EQ(QApplication::focusWidget(), dialog.newPasswordField()->lineEdit());
        // With the field still empty the button does nothing, so the dialog stays open for the
        // second attempt.
        QTest::mouseClick(dialog.resetButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        type(dialog.newPasswordField(), " new pass ");
        QTest::mouseClick(dialog.resetButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(request.has_value());
    // The outer blanks are kept, as for the password of a new user.
    EXPECT_EQ(request->newPassword, " new pass ");
    EXPECT_EQ(dialogs.openDialog(), nullptr);
}

TEST_F(AdminDialogsTest, EnterInAFieldConfirmsButOnTheRoleItOpensTheMenu) {
    const auto created = askCreate([](CreateUserDialog& dialog) {
        type(dialog.emailField(), " ann@example.com");
        QTest::keyClick(dialog.emailField()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "the password is still missing";
        type(dialog.passwordField(), "pw");
        dialog.roleField()->setFocus();
        QTest::keyClick(dialog.roleField(), Qt::Key_Return);
        EXPECT_FALSE(dialog.request().has_value()) << "Enter on the role chooses a role";
        chooseRole(dialog, "Admin");
        QTest::keyClick(dialog.emailField()->lineEdit(), Qt::Key_Return);
    });
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->email, "ann@example.com");
    EXPECT_EQ(created->role, "admin");

    const auto reset = askReset("ann@example.com", [](AdminPasswordResetDialog& dialog) {
        type(dialog.newPasswordField(), "new");
        QTest::keyClick(dialog.newPasswordField()->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    });
    ASSERT_TRUE(reset.has_value());
    EXPECT_EQ(reset->newPassword, "new");
}

// Tries three ways out on both dialogs; in each case the caller must get no value and no dialog
// may stay open.
TEST_F(AdminDialogsTest, CancelEscapeAndAClickOutsideDismissBoth) {
    // The two dialogs share no cancel button through QDialog, so the button is passed in beside
    // the dialog.
    const std::function<void(QDialog&, QPushButton * cancel)> dismissals[] = {
        [](QDialog&, QPushButton* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); },
        [](QDialog&, QPushButton*) {
            // The text goes into the field that has the focus. In the reset dialog it would be
            // enough to accept, so an empty result shows that Escape discards what was entered.
            QTest::keyClicks(QApplication::focusWidget(), "typed");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        },
        [](QDialog& dialog, QPushButton*) {
            QTest::keyClicks(QApplication::focusWidget(), "typed");
            // The click goes to the parent widget near its top left corner, away from the dialog
            // itself.
            QTest::mouseClick(dialog.parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        },
    };
    for (const auto& dismiss : dismissals) {
        // The small lambdas adapt the two dialog classes to the common signature; an optional
        // without a value converts to false.
        EXPECT_FALSE(askCreate([&](CreateUserDialog& d) { dismiss(d, d.cancelButton()); }));
        EXPECT_FALSE(askReset("ann@example.com",
                              [&](AdminPasswordResetDialog& d) { dismiss(d, d.cancelButton()); }));
        EXPECT_EQ(dialogs.openDialog(), nullptr);
    }
}

}  // namespace
}  // namespace tamrel::test
