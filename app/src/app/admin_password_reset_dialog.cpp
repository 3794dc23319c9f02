/*
 * Asks for the new password that an administrator sets for the account named in the title. The
 * constructor lays out one masked field above two buttons; Cancel rejects the dialog, and Reset
 * runs the check in confirm(), which stores the request and then accepts.
 */
#include "app/admin_password_reset_dialog.h"

#include <QBoxLayout>

#include "solvek_shell_style.h"

namespace tamrel::ui {

AdminPasswordResetDialog::AdminPasswordResetDialog(const QString& email, QWidget* parent)
    : SolvekDialog(QStringLiteral("Reset password for ") + email, parent),
      new_(new SettingsField(nullptr, QStringLiteral("New password"), KeyboardType::text,
                             /*masked=*/true)),
      cancel_(new QPushButton(QStringLiteral("Cancel"))),
      reset_(new QPushButton(QStringLiteral("Reset"))) {
    setObjectName(QStringLiteral("adminPasswordResetDialog"));
    setAccessibleName(titleLabel()->text());

    auto* fields = new QWidget;
    fields->setFixedWidth(kContentWidth);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFieldGap);
    column->addWidget(new_);
    contentLayout()->addWidget(fields);

    setSolvekButtonVariant(cancel_, SolvekLiquidButtonVariant::text);
    setSolvekButtonVariant(reset_, SolvekLiquidButtonVariant::filled);
    for (QPushButton* button : {cancel_, reset_}) {
        button->setAccessibleName(button->text());
        // Turned off so that QDialog does not adopt either button as its default for Enter.
        button->setAutoDefault(false);
        addAction(button);
    }
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset_, &QPushButton::clicked, this, &AdminPasswordResetDialog::confirm);
    setTabOrder(new_, cancel_);
    setTabOrder(cancel_, reset_);
}

void AdminPasswordResetDialog::confirm() {
    // Taken exactly as typed: never trimmed.
    const QString password = new_->text();
    // An empty field leaves the dialog open with no request stored; a password of spaces alone
    // passes.
    if (password.isEmpty()) {
        return;
    }
    // Stored before accept(), which emits finished() at once, so a handler reading the request
    // there already finds it.
    request_ = AdminPasswordResetRequest{password};
    accept();
}

}  // namespace tamrel::ui
