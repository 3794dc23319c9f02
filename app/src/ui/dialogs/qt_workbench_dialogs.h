#pragma once

// The workbench's dialogs as Qt widgets: each opens modally over the host widget (the main
// screen) and is awaited without blocking the event loop.

#include <QPointer>
#include <QWidget>

#include "workbench/workbench_dialogs.h"

namespace tamrel::ui {

class ModalBarrier;

class QtWorkbenchDialogs final : public WorkbenchDialogs {
public:
    explicit QtWorkbenchDialogs(QWidget* host);
    ~QtWorkbenchDialogs() override;

    QCoro::Task<std::optional<PasswordChangeRequest>> askPasswordChange() override;
    QCoro::Task<std::optional<CreateUserRequest>> askCreateUser() override;
    QCoro::Task<std::optional<AdminPasswordResetRequest>> askPasswordReset(QString email) override;
    QCoro::Task<std::optional<QString>> askXrayProgram(QString startFolder) override;
    // Lays the users page over the host; it closes itself.
    void openAdminPage(AdminUsersPageInputs inputs) override;

    // The dialog open now, or null.
    QDialog* openDialog() const;
    // Dismisses the open dialog as if cancelled.
    void dismissOpenDialog();

private:
    QPointer<QWidget> host_;
    QPointer<ModalBarrier> open_;
};

}  // namespace tamrel::ui
