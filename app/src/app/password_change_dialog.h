#pragma once

// The dialog of the signed-in user's own password change: "Current password" and "New
// password", both masked. "Update" closes it with both texts exactly as typed, but only when
// neither is empty; otherwise nothing happens.

#include <QPushButton>
#include <optional>

#include "app/workbench_blocks.h"
#include "app/workbench_dialogs.h"
#include "solvek_surfaces.h"

namespace tamrel::ui {

class PasswordChangeDialog : public SolvekDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 420;
    static constexpr int kFieldGap = 14;

    explicit PasswordChangeDialog(QWidget* parent = nullptr);

    // The request once "Update" has accepted the dialog; nothing otherwise.
    const std::optional<PasswordChangeRequest>& request() const { return request_; }

    SettingsField* currentPasswordField() const { return current_; }
    SettingsField* newPasswordField() const { return new_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* updateButton() const { return update_; }

private:
    void confirm();

    SettingsField* current_;
    SettingsField* new_;
    QPushButton* cancel_;
    QPushButton* update_;
    std::optional<PasswordChangeRequest> request_;
};

}  // namespace tamrel::ui
