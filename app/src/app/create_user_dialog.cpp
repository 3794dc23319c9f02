/*
 * Collects the email address, temporary password and role of a new account. The role field writes
 * each choice into role_ as it is made, while the two text fields are read only when Create runs
 * confirm(). That method stores all three as one request and accepts, or leaves the dialog open
 * when a text is empty.
 */
#include "app/create_user_dialog.h"

#include <QBoxLayout>

#include "solvek_shell_style.h"

namespace tamrel::ui {

CreateUserDialog::CreateUserDialog(QWidget* parent)
    : SolvekDialog(QStringLiteral("Create user"), parent),
      email_(new SettingsField(nullptr, QStringLiteral("Email address"), KeyboardType::email)),
      password_(new SettingsField(nullptr, QStringLiteral("Temporary password"), KeyboardType::text,
                                  /*masked=*/true)),
      roleField_(new SolvekSelectField<QString>(
          {{QStringLiteral("user"), QStringLiteral("User")},
           {QStringLiteral("admin"), QStringLiteral("Admin")}},
          [this](const QString& role) {
              // The callback uses roleField_, which is set only once the field's constructor has
              // returned, so it must not run during that construction. role_ is also read there as
              // the initial choice, so it has to be initialised earlier.
              role_ = role;
              roleField_->setAccessibleDescription(roleField_->currentLabel());
          },
          role_, SolvekInputDecoration{QStringLiteral("Role"), {}}, kRoleMenuSize)),
      cancel_(new QPushButton(QStringLiteral("Cancel"))),
      create_(new QPushButton(QStringLiteral("Create"))) {
    setObjectName(QStringLiteral("createUserDialog"));
    setAccessibleName(QStringLiteral("Create user"));
    roleField_->setObjectName(QStringLiteral("roleField"));
    roleField_->setAccessibleName(QStringLiteral("Role"));
    // Set once here for the initial role; the callback above renews it after later choices.
    roleField_->setAccessibleDescription(roleField_->currentLabel());

    auto* fields = new QWidget;
    fields->setFixedWidth(kContentWidth);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFieldGap);
    column->addWidget(email_);
    column->addWidget(password_);
    column->addWidget(roleField_);
    contentLayout()->addWidget(fields);

    setSolvekButtonVariant(cancel_, SolvekLiquidButtonVariant::text);
    setSolvekButtonVariant(create_, SolvekLiquidButtonVariant::filled);
    for (QPushButton* button : {cancel_, create_}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
        addAction(button);
    }
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(create_, &QPushButton::clicked, this, &CreateUserDialog::confirm);
    // Each call places its second widget right after its first, so the chain runs in visual order:
    // email, password, role, Cancel, Create.
    setTabOrder(email_, password_);
    setTabOrder(password_, roleField_);
    setTabOrder(roleField_, cancel_);
    setTabOrder(cancel_, create_);
}

void CreateUserDialog::confirm() {
    // Trimmed before the test, so an address of spaces alone counts as empty and nothing is
    // submitted.
    const QString email = email_->text().trimmed();
    if (email.isEmpty()) {
        return;
    }
    // The password is taken exactly as typed: never trimmed.
    const QString password = password_->text();
    if (password.isEmpty()) {
        return;
    }
    // Filled before accept(), whose finished() signal may be what makes a caller read it.
    request_ = CreateUserRequest{email, password, role_};
    accept();
}

}  // namespace tamrel::ui
