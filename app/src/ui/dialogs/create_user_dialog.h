#pragma once

// The dialog that collects a new account: "Email address", "Temporary password" (masked) and
// the role, which starts at "User" on every opening. "Create" closes it with the e-mail trimmed
// and the password as typed, but only when neither is empty; otherwise nothing happens.

#include <QPushButton>
#include <QString>
#include <optional>

#include "solvek_select_field.h"
#include "ui/dialogs/form_dialog.h"
#include "workbench/workbench_dialogs.h"

namespace tamrel::ui {

class SettingsField;

class CreateUserDialog : public FormDialog {
    Q_OBJECT
public:
    static constexpr qreal kRoleMenuSize = 320;

    explicit CreateUserDialog(QWidget* parent = nullptr);

    // The request once "Create" has accepted the dialog; nothing otherwise.
    const std::optional<CreateUserRequest>& request() const { return request_; }
    const QString& selectedRole() const { return role_; }

    SettingsField* emailField() const { return email_; }
    SettingsField* passwordField() const { return password_; }
    SolvekSelectField<QString>* roleField() const { return roleField_; }
    QPushButton* createButton() const { return confirmButton(); }

private:
    void confirm() override;

    QString role_ = QStringLiteral("user");
    SettingsField* email_;
    SettingsField* password_;
    SolvekSelectField<QString>* roleField_;
    std::optional<CreateUserRequest> request_;
};

}  // namespace tamrel::ui
