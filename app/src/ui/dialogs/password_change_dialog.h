#pragma once

// The dialog of the signed-in user's own password change: "Current password" and "New
// password", both masked. "Update" closes it with both texts exactly as typed, but only when
// neither is empty; otherwise nothing happens.

#include <QPushButton>
#include <optional>

#include "ui/dialogs/form_dialog.h"
#include "workbench/workbench_dialogs.h"

namespace tamrel::ui {

class SettingsField;

class PasswordChangeDialog : public FormDialog {
    Q_OBJECT
public:
    explicit PasswordChangeDialog(QWidget* parent = nullptr);

    // The request once "Update" has accepted the dialog; nothing otherwise.
    const std::optional<PasswordChangeRequest>& request() const { return request_; }

    SettingsField* currentPasswordField() const { return current_; }
    SettingsField* newPasswordField() const { return new_; }
    QPushButton* updateButton() const { return confirmButton(); }

private:
    void confirm() override;

    SettingsField* current_;
    SettingsField* new_;
    std::optional<PasswordChangeRequest> request_;
};

}  // namespace tamrel::ui
