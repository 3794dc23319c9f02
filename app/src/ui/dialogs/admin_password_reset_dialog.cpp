/*
 * Builds a form with one field and turns its text into a request when the user confirms.
 */
#include "ui/dialogs/admin_password_reset_dialog.h"

#include <QLabel>

#include "ui/widgets/settings_field.h"

namespace tamrel::ui {

AdminPasswordResetDialog::AdminPasswordResetDialog(const QString& email, QWidget* parent)
    : FormDialog(tr("Reset password for %1").arg(email), parent),
      new_(new SettingsField(nullptr, tr("New password"), KeyboardType::text,
                             /*masked=*/true)) {
    setObjectName(QStringLiteral("adminPasswordResetDialog"));
    // Takes the title's text, so assistive tools announce the account's e-mail too.
    setAccessibleName(titleLabel()->text());

    setForm({new_},
            //: Button: sets the account's new password
            tr("Reset"));
}

void AdminPasswordResetDialog::confirm() {
    // Taken exactly as typed: never trimmed.
    const QString password = new_->text();
    // Leaves the dialog open and request_ unset; a password of spaces alone still passes.
    if (password.isEmpty()) {
        return;
    }
    // Stored before accept(), so the request is already there for whatever reacts to the dialog
    // closing.
    request_ = AdminPasswordResetRequest{password};
    accept();
}

}  // namespace tamrel::ui
