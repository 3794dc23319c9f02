#pragma once

// The modal dialogs the workbench controller opens and waits for. The controller never touches
// widgets; the screen gives it an implementation, tests give it a scripted one.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "models/account_session.h"

namespace tamrel {

// The password-change dialog's result: both texts non-empty, exactly as typed.
struct PasswordChangeRequest {
    QString currentPassword;
    QString newPassword;
};

// The create-user dialog's result: the e-mail trimmed, the password as typed, the role "user"
// or "admin".
struct CreateUserRequest {
    QString email;
    QString password;
    QString role;
};

// The password-reset dialog's result: the new password as typed, non-empty.
struct AdminPasswordResetRequest {
    QString newPassword;
};

// What the users page works from. It owns no data: it reads the list and the busy flag through
// the two functions whenever it rebuilds, and turns each action into a workbench operation.
struct AdminUsersPageInputs {
    std::function<QList<AccountUser>()> users;
    std::function<bool()> busy;
    QString administratorEmail;
    std::function<QCoro::Task<>()> onCreateUser;
    std::function<QCoro::Task<>(AccountUser)> onToggleActive;
    std::function<QCoro::Task<>(AccountUser)> onResetPassword;
    std::function<QCoro::Task<>()> onRefresh;
};

class WorkbenchDialogs {
public:
    virtual ~WorkbenchDialogs() = default;

    // Each ask gives nothing when the dialog was cancelled or dismissed.
    virtual QCoro::Task<std::optional<PasswordChangeRequest>> askPasswordChange() = 0;
    virtual QCoro::Task<std::optional<CreateUserRequest>> askCreateUser() {
        co_return std::nullopt;
    }
    virtual QCoro::Task<std::optional<AdminPasswordResetRequest>> askPasswordReset(QString email) {
        Q_UNUSED(email);
        co_return std::nullopt;
    }
    // A file to use as the Xray program, looked for from `startFolder` ("" for the user's home);
    // nothing when the choice was cancelled.
    virtual QCoro::Task<std::optional<QString>> askXrayProgram(QString startFolder) {
        Q_UNUSED(startFolder);
        co_return std::nullopt;
    }
    // Pushes the users page over the main screen; returns at once.
    virtual void openAdminPage(AdminUsersPageInputs inputs) { Q_UNUSED(inputs); }
};

}  // namespace tamrel
