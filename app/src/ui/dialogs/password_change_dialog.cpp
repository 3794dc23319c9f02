#include "ui/dialogs/password_change_dialog.h"

#include "ui/widgets/settings_field.h"

namespace tamrel::ui {

PasswordChangeDialog::PasswordChangeDialog(QWidget* parent)
    : FormDialog(tr("Change password"), parent),
      current_(new SettingsField(nullptr, tr("Current password"), KeyboardType::text,
                                 /*masked=*/true)),
      new_(new SettingsField(nullptr, tr("New password"), KeyboardType::text,
                             /*masked=*/true)) {
    setObjectName(QStringLiteral("passwordChangeDialog"));
    setAccessibleName(tr("Change password"));
    setForm({current_, new_},
            //: Button: changes the password
            tr("Update"));
}

void PasswordChangeDialog::confirm() {
    // Passwords are taken exactly as typed: never trimmed.
    const QString current = current_->text();
    if (current.isEmpty()) {
        return;
    }
    const QString replacement = new_->text();
    if (replacement.isEmpty()) {
        return;
    }
    request_ = PasswordChangeRequest{current, replacement};
    accept();
}

}  // namespace tamrel::ui
