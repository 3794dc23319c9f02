/*
 * Asks the signed-in user for the current and the new password. Update leads to confirm(), which
 * stores both as a request and accepts; Cancel rejects and leaves the request unset.
 * QtWorkbenchDialogs copies the request when finished() is emitted, so it must be complete by
 * then.
 */
#include "app/password_change_dialog.h"

#include <QBoxLayout>

#include "solvek_shell_style.h"

namespace tamrel::ui {

PasswordChangeDialog::PasswordChangeDialog(QWidget* parent)
    : SolvekDialog(QStringLiteral("Change password"), parent),
      current_(new SettingsField(nullptr, QStringLiteral("Current password"), KeyboardType::text,
                                 /*masked=*/true)),
      new_(new SettingsField(nullptr, QStringLiteral("New password"), KeyboardType::text,
                             /*masked=*/true)),
      cancel_(new QPushButton(QStringLiteral("Cancel"))),
      update_(new QPushButton(QStringLiteral("Update"))) {
    setObjectName(QStringLiteral("passwordChangeDialog"));
    setAccessibleName(QStringLiteral("Change password"));
    auto* fields = new QWidget;
    fields->setFixedWidth(kContentWidth);
    // The layout belongs to the fields widget, so adding the two fields makes them its children,
    // and they are destroyed along with it.
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFieldGap);
    column->addWidget(current_);
    column->addWidget(new_);
    contentLayout()->addWidget(fields);

    setSolvekButtonVariant(cancel_, SolvekLiquidButtonVariant::text);
    setSolvekButtonVariant(update_, SolvekLiquidButtonVariant::filled);
    for (QPushButton* button : {cancel_, update_}) {
        button->setAccessibleName(button->text());
        // Keeps QDialog from choosing a button by itself when Enter is pressed in a password
        // field.
        button->setAutoDefault(false);
        addAction(button);
    }
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(update_, &QPushButton::clicked, this, &PasswordChangeDialog::confirm);
    setTabOrder(current_, new_);
    setTabOrder(new_, cancel_);
    setTabOrder(cancel_, update_);
}

void PasswordChangeDialog::confirm() {
    // Passwords are taken exactly as typed: never trimmed.
    const QString current = current_->text();
    // Either text being empty returns silently: the dialog stays open, what was typed remains, and
    // request_ is untouched.
    if (current.isEmpty()) {
        return;
    }
    const QString replacement = new_->text();
    if (replacement.isEmpty()) {
        return;
    }
    // Must come before accept(): the finished() handler copies request() immediately, and would
    // otherwise copy an empty answer that reads as a cancelled dialog.
    request_ = PasswordChangeRequest{current, replacement};
    accept();
}

}  // namespace tamrel::ui
