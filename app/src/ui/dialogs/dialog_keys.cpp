#include "ui/dialogs/dialog_keys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace tamrel::ui {

DialogKeys::DialogKeys(QDialog* dialog, QPushButton* primary)
    : QObject(dialog), dialog_(dialog), primary_(primary) {
    dialog->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key a child left unhandled (a field passes Enter on) reaches the dialog here.
    if (watched != dialog_ || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    if (key->key() == Qt::Key_Escape) {
        dialog_->reject();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return false;
    }
    // No button is a default one (modal_barrier.h), so a focused button passes Enter on too. A
    // focused check box does not: Enter is no way to tick it.
    QWidget* focus = QApplication::focusWidget();
    if (auto* focused = qobject_cast<QPushButton*>(focus);
        focused != nullptr && dialog_->isAncestorOf(focused)) {
        if (focused->isEnabled()) {
            focused->click();
        }
        return true;
    }
    // The field has had its Enter; without a primary button no other button takes it (the
    // dialog would press its first button, "Choose…" in the settings).
    if (primary_ == nullptr) {
        return true;
    }
    if (primary_->isEnabled() && primary_->isVisible()) {
        primary_->click();
    }
    return true;
}

}  // namespace tamrel::ui
