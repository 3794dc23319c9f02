#include "ui/dialogs/create_user_dialog.h"

#include "ui/widgets/settings_field.h"

namespace tamrel::ui {

CreateUserDialog::CreateUserDialog(QWidget* parent)
    : FormDialog(tr("Create user"), parent),
      email_(new SettingsField(nullptr, tr("Email address"), KeyboardType::email)),
      password_(new SettingsField(nullptr, tr("Temporary password"), KeyboardType::text,
                                  /*masked=*/true)),
      roleField_(new SolvekSelectField<QString>(
          //: Role of a new account: an ordinary user
          {{QStringLiteral("user"), tr("User")},
           //: Role of a new account: an administrator
           {QStringLiteral("admin"), tr("Admin")}},
          [this](const QString& role) {
              role_ = role;
              roleField_->setAccessibleDescription(roleField_->currentLabel());
          },
          role_, SolvekInputDecoration{tr("Role"), {}}, kRoleMenuSize)) {
    setObjectName(QStringLiteral("createUserDialog"));
    setAccessibleName(tr("Create user"));
    roleField_->setObjectName(QStringLiteral("roleField"));
    roleField_->setAccessibleName(tr("Role"));
    roleField_->setAccessibleDescription(roleField_->currentLabel());

    setForm({email_, password_, roleField_},
            //: Button: creates the account
            tr("Create"));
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
