// The password-change dialog: its presence checks, its result and the ways to dismiss it, opened
// the way the controller opens it.

#include "ui/dialogs/password_change_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "solvek_shell_theme.h"
#include "support/run_task.h"
#include "ui/dialogs/qt_workbench_dialogs.h"
#include "ui/widgets/settings_field.h"
#include "ui_fixture.h"

namespace tamrel::test {
namespace {

using ui::PasswordChangeDialog;

// Each test hands `ask` a callback that works on the open dialog and ends by answering or
// dismissing it. The optional that comes back holds a request only when Update was accepted;
// Cancel, Escape and a click on the barrier all leave it empty.
class PasswordChangeDialogTest : public DialogHostFixture {
protected:
    // Opens the dialog as the controller does, lets `act` work on it, and returns the answer.
    std::optional<PasswordChangeRequest> ask(
        const std::function<void(PasswordChangeDialog&)>& act) {
        // The callback is registered before the task starts, because `runTask` holds this thread
        // until the dialog is answered or the five seconds are up.
        whenOpen<PasswordChangeDialog>(act);
        return runTask(dialogs.askPasswordChange(), std::chrono::seconds(5));
    }
};

TEST_F(PasswordChangeDialogTest, UpdateReturnsBothPasswordsExactlyAsTyped) {
    const auto request = ask([](PasswordChangeDialog& dialog) {
        EXPECT_EQ(dialog.titleLabel()->text(), "Change password");
        // The spaces on both sides would be lost if the dialog trimmed its input, so the
        // comparison below catches any trimming.
        type(dialog.currentPasswordField(), " old ");
        type(dialog.newPasswordField(), "new pass");
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->currentPassword, " old ");
    EXPECT_EQ(request->newPassword, "new pass");
    EXPECT_EQ(dialogs.openDialog(), nullptr);
}

TEST_F(PasswordChangeDialogTest, UpdateWithAnEmptyFieldDoesNothing) {
    const auto request = ask([](PasswordChangeDialog& dialog) {
        // This click finds both fields empty; the second one finds only the new password missing.
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
        type(dialog.currentPasswordField(), "old");
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.request().has_value());
        // Enter runs the same checks as the button.
        QTest::keyClick(dialog.currentPasswordField()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // Update has left the dialog open, so the callback has to end it here for `ask` to get its
        // empty answer.
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(request.has_value());
}

TEST_F(PasswordChangeDialogTest, EnterUpdatesFromEitherFieldAndPressesAFocusedButton) {
    struct Case {
        const char* name;
        std::function<void(PasswordChangeDialog&)> press;
        // Whether `ask` must return a request after the key press.
        bool answered;
    };
    const Case cases[] = {
        {"Enter in the new password",
         [](PasswordChangeDialog& dialog) {
             QTest::keyClick(dialog.newPasswordField()->lineEdit(), Qt::Key_Return);
         },
         true},
        {"keypad Enter in the current password",
         [](PasswordChangeDialog& dialog) {
             // Qt reports the keypad key as `Key_Enter` and the main one as `Key_Return`, so a
             // dialog that handles only one of them fails one of these cases.
             QTest::keyClick(dialog.currentPasswordField()->lineEdit(), Qt::Key_Enter,
                             Qt::KeypadModifier);
         },
         true},
        {"Enter on the focused Cancel",
         [](PasswordChangeDialog& dialog) {
             // Both fields are filled by now, so an Enter treated as Update would return a
             // request. The empty answer shows that the focused button took the key.
             dialog.cancelButton()->setFocus();
             QTest::keyClick(dialog.cancelButton(), Qt::Key_Return);
         },
         false},
        {"Enter while Update is disabled",
         [](PasswordChangeDialog& dialog) {
             // With both fields filled, the disabled button is the only thing left to hold Enter
             // back.
             dialog.updateButton()->setEnabled(false);
             QTest::keyClick(dialog.newPasswordField()->lineEdit(), Qt::Key_Return);
             EXPECT_TRUE(dialog.isVisible());
             EXPECT_FALSE(dialog.request().has_value());
             QTest::keyClick(dialog.newPasswordField()->lineEdit(), Qt::Key_Escape);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = ask([&c](PasswordChangeDialog& dialog) {
            // Filling both fields first lets the presence checks pass, so the outcome depends on
            // the key press alone.
            type(dialog.currentPasswordField(), "old");
            type(dialog.newPasswordField(), "new");
            c.press(dialog);
        });
        EXPECT_EQ(request.has_value(), c.answered);
        EXPECT_EQ(dialogs.openDialog(), nullptr);
    }
}

TEST_F(PasswordChangeDialogTest, CancelEscapeAndAClickOutsideDismissIt) {
    const std::function<void(PasswordChangeDialog&)> dismissals[] = {
        [](PasswordChangeDialog& dialog) {
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        },
        [](PasswordChangeDialog& dialog) {
            type(dialog.currentPasswordField(), "old");
            QTest::keyClick(dialog.currentPasswordField()->lineEdit(), Qt::Key_Escape);
        },
        [this](PasswordChangeDialog& dialog) {
            // Even with a complete pair of passwords typed, a click outside must not count as an
            // answer.
            type(dialog.currentPasswordField(), "old");
            type(dialog.newPasswordField(), "new");
            QWidget* barrier = dialog.parentWidget();
            QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
            // The barrier fills the whole host, so a click beside the dialog lands on it. It is
            // read after the click and so must outlive the dismissal until this callback returns.
            EXPECT_EQ(barrier->geometry(), host.rect());
        },
    };
    for (const auto& dismiss : dismissals) {
        EXPECT_FALSE(ask(dismiss).has_value());
        EXPECT_EQ(dialogs.openDialog(), nullptr);
    }
}

TEST_F(PasswordChangeDialogTest, AClickOnTheDialogItselfKeepsItOpen) {
    const auto request = ask([](PasswordChangeDialog& dialog) {
        // Qt passes a mouse event that a widget ignores on to its parent, here the barrier that
        // dismisses the dialog. A click near the top edge must therefore stop at the dialog.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(dialog.width() / 2, 8));
        EXPECT_TRUE(dialog.isVisible());
        type(dialog.currentPasswordField(), "a");
        type(dialog.newPasswordField(), "b");
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(request.has_value());
}

TEST_F(PasswordChangeDialogTest, FieldsAreMaskedAndTabStaysInsideTheDialog) {
    // A focusable field in the host but outside the dialog: if Tab could leave, its name would
    // turn up in the order below.
    QLineEdit outside(&host);
    outside.setAccessibleName("outside");
    outside.show();
    ask([](PasswordChangeDialog& dialog) {
        EXPECT_EQ(dialog.currentPasswordField()->lineEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.newPasswordField()->lineEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.currentPasswordField()->width(), PasswordChangeDialog::kContentWidth);
        // `QRect::bottom()` is the last row inside the rectangle, hence the extra 1: a field at y
        // 0 with height 40 has bottom 39, and a next field at y 50 gives 50 - 39 - 1 = 10.
        EXPECT_EQ(
            dialog.newPasswordField()->y() - dialog.currentPasswordField()->geometry().bottom() - 1,
            PasswordChangeDialog::kFieldGap);
        EXPECT_EQ(QApplication::focusWidget(), dialog.currentPasswordField()->lineEdit());
        QStringList order;
        // Five Tabs over four stops: the fourth returns to the current password, and the fifth
        // shows that a second round begins the same way.
        for (int i = 0; i < 5 && QApplication::focusWidget() != nullptr; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->accessibleName();
        }
        EXPECT_EQ(order, (QStringList{"New password", "Cancel", "Update", "Current password",
                                      "New password"}));
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
}

}  // namespace
}  // namespace tamrel::test
