#pragma once

// The dialog in which an administrator sets a new password for another account: its title
// names the account's e-mail, one masked "New password" field. "Reset" closes it with the
// password as typed, but only when it is not empty; otherwise nothing happens.

#include <QPushButton>
#include <QString>
#include <optional>

#include "ui/dialogs/form_dialog.h"
#include "workbench/workbench_dialogs.h"

namespace tamrel::ui {

class SettingsField;

class AdminPasswordResetDialog : public FormDialog {
    Q_OBJECT
public:
    explicit AdminPasswordResetDialog(const QString& email, QWidget* parent = nullptr);

    // The request once "Reset" has accepted the dialog; nothing otherwise.
    const std::optional<AdminPasswordResetRequest>& request() const { return request_; }

    SettingsField* newPasswordField() const { return new_; }
    QPushButton* resetButton() const { return confirmButton(); }

private:
    void confirm() override;

    SettingsField* new_;
    std::optional<AdminPasswordResetRequest> request_;
};

}  // namespace tamrel::ui
