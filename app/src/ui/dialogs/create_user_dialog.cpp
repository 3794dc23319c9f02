#include "ui/dialogs/create_user_dialog.h"

#include "ui/widgets/settings_field.h"

namespace tamrel::ui {

CreateUserDialog::CreateUserDialog(QWidget* parent)
    : FormDialog(QStringLiteral("Create user"), parent),
      email_(new SettingsField(nullptr, QStringLiteral("Email address"), KeyboardType::email)),
      password_(new SettingsField(nullptr, QStringLiteral("Temporary password"), KeyboardType::text,
                                  /*masked=*/true)),
      roleField_(new SolvekSelectField<QString>(
          {{QStringLiteral("user"), QStringLiteral("User")},
           {QStringLiteral("admin"), QStringLiteral("Admin")}},
          [this](const QString& role) {
              role_ = role;
              roleField_->setAccessibleDescription(roleField_->currentLabel());
          },
          role_, SolvekInputDecoration{QStringLiteral("Role"), {}}, kRoleMenuSize)) {
    setObjectName(QStringLiteral("createUserDialog"));
    setAccessibleName(QStringLiteral("Create user"));
    roleField_->setObjectName(QStringLiteral("roleField"));
    roleField_->setAccessibleName(QStringLiteral("Role"));
    roleField_->setAccessibleDescription(roleField_->currentLabel());

    setForm({email_, password_, roleField_}, QStringLiteral("Create"));
}

void CreateUserDialog::confirm() {
    const QString email = email_->text().trimmed();
    if (email.isEmpty()) {
        return;
    }
    // The password is taken exactly as typed: never trimmed.
    const QString password = password_->text();
    if (password.isEmpty()) {
        return;
    }
    request_ = CreateUserRequest{email, password, role_};
    accept();
}

}  // namespace tamrel::ui
