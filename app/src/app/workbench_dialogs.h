#pragma once

// The modal dialogs the workbench controller opens and waits for. The controller never touches
// widgets; the screen gives it an implementation, tests give it a scripted one.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace tamrel {

// The password-change dialog's result: both texts non-empty, exactly as typed.
struct PasswordChangeRequest {
    QString currentPassword;
    QString newPassword;
};

class WorkbenchDialogs {
public:
    virtual ~WorkbenchDialogs() = default;

    // Nothing when the dialog was cancelled or dismissed.
    virtual QCoro::Task<std::optional<PasswordChangeRequest>> askPasswordChange() = 0;
};

}  // namespace tamrel
