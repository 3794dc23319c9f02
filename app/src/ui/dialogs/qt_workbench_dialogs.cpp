#include "ui/dialogs/qt_workbench_dialogs.h"

#include <algorithm>
#include <memory>

#include "ui/admin/admin_users_page.h"
#include "ui/dialogs/admin_password_reset_dialog.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/dialogs/modal_barrier.h"
#include "ui/dialogs/password_change_dialog.h"
#include "ui/settings/xray_program_dialog.h"

namespace tamrel::ui {

namespace {

// Opens the dialog modally over the host and waits for it: its request once accepted, else
// nothing. `open` names the barrier while it is up.
template <typename Request, typename Dialog>
QCoro::Task<std::optional<Request>> askOver(QWidget* host, Dialog* dialog,
                                            QPointer<ModalBarrier>& open) {
    auto* barrier = new ModalBarrier(host, dialog);
    // Copied when the dialog finishes, so the answer survives the dialog.
    auto request = std::make_shared<std::optional<Request>>();
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, request] { *request = dialog->request(); });
    open = barrier;
    barrier->open();

    QPointer<ModalBarrier> guard = barrier;
    co_await BarrierClosed(barrier);
    // Only locals from here on: the screen (and the dialogs object) may be gone already.
    if (guard) {
        guard->deleteLater();
    }
    co_return std::optional<Request>(*request);
}

template <typename Request>
QCoro::Task<std::optional<Request>> noAnswer() {
    co_return std::nullopt;
}

}  // namespace

QtWorkbenchDialogs::QtWorkbenchDialogs(QWidget* host) : host_(host) {}

QtWorkbenchDialogs::~QtWorkbenchDialogs() {
    dismissOpenDialog();
}

QDialog* QtWorkbenchDialogs::openDialog() const {
    return open_ && open_->isOpen() ? open_->dialog() : nullptr;
}

void QtWorkbenchDialogs::dismissOpenDialog() {
    if (QDialog* dialog = openDialog()) {
        dialog->reject();
    }
}

QCoro::Task<std::optional<PasswordChangeRequest>> QtWorkbenchDialogs::askPasswordChange() {
    if (!host_) {
        co_return std::nullopt;
    }
    auto* dialog = new PasswordChangeDialog;
    auto* barrier = new ModalBarrier(host_, dialog);
    // Copied when the dialog finishes, so the answer survives the dialog.
    auto request = std::make_shared<std::optional<PasswordChangeRequest>>();
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, request] { *request = dialog->request(); });
    open_ = barrier;
    barrier->open();

    QPointer<ModalBarrier> guard = barrier;
    co_await BarrierClosed(barrier);
    // Only locals from here on: the screen (and this object) may be gone already.
    if (guard) {
        guard->deleteLater();
    }
    co_return *request;
}

QCoro::Task<std::optional<CreateUserRequest>> QtWorkbenchDialogs::askCreateUser() {
    if (!host_) {
        return noAnswer<CreateUserRequest>();
    }
    return askOver<CreateUserRequest>(host_, new CreateUserDialog, open_);
}

QCoro::Task<std::optional<AdminPasswordResetRequest>> QtWorkbenchDialogs::askPasswordReset(
    QString email) {
    if (!host_) {
        return noAnswer<AdminPasswordResetRequest>();
    }
    return askOver<AdminPasswordResetRequest>(host_, new AdminPasswordResetDialog(email), open_);
}

QCoro::Task<std::optional<QString>> QtWorkbenchDialogs::askXrayProgram(QString startFolder) {
    if (!host_) {
        return noAnswer<QString>();
    }
    // As large as a file list wants to be, within the window around the dialog's frame.
    const QSize fileArea(std::clamp(host_->width() - 96, 320, 680),
                         std::clamp(host_->height() - 200, 240, 440));
    return askOver<QString>(host_, new XrayProgramDialog(startFolder, fileArea), open_);
}

void QtWorkbenchDialogs::openAdminPage(AdminUsersPageInputs inputs) {
    if (host_) {
        new AdminUsersPage(std::move(inputs), host_);
    }
}

}  // namespace tamrel::ui
