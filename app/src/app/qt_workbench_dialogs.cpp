#include "app/qt_workbench_dialogs.h"

#include <memory>

#include "app/modal_barrier.h"
#include "app/password_change_dialog.h"

namespace tamrel::ui {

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

}  // namespace tamrel::ui
