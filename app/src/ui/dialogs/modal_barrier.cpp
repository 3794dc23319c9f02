#include "ui/dialogs/modal_barrier.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace tamrel::ui {

namespace {

// The usual barrier of a modal dialog: black at 54 %.
constexpr QRgb kScrimColor = 0x8A000000;
// Room kept between a dialog and the window's top and bottom edges.
constexpr int kEdgeRoom = 16;

// The first widget inside `root` that takes focus with Tab, searching from `from` forward or
// backward along the window's focus chain.
QWidget* nextTabStop(QWidget* root, QWidget* from, bool forward) {
    QWidget* candidate = from;
    for (int guard = 0; guard < 1000; ++guard) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate == from) {
            return nullptr;
        }
        if (root->isAncestorOf(candidate) && candidate->isVisibleTo(root) &&
            candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus) != 0 &&
            candidate->focusProxy() == nullptr) {
            return candidate;
        }
    }
    return nullptr;
}

// Keeps Tab and Shift+Tab inside the dialog: the window's focus chain runs on into the content
// under the scrim.
class FocusTrap : public QObject {
public:
    explicit FocusTrap(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool forward =
            key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0;
        const bool backward = key->key() == Qt::Key_Backtab ||
                              (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (!forward && !backward) {
            return false;
        }
        QWidget* from = dialog_->focusWidget() != nullptr ? dialog_->focusWidget() : dialog_;
        if (QWidget* next = nextTabStop(dialog_, from, forward)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        return true;
    }

private:
    QDialog* dialog_;
};

}  // namespace

ModalBarrier::ModalBarrier(QWidget* host, QDialog* dialog) : QWidget(host), dialog_(dialog) {
    setObjectName(QStringLiteral("modalBarrier"));
    dialog->setParent(this, Qt::Widget);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    // No button of the dialog is a default one: what Enter presses is the dialog's to say
    // (dialog_keys.h), not whichever button last had the focus.
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto* trap = new FocusTrap(dialog);
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        child->installEventFilter(trap);
    }
    host->installEventFilter(this);
    connect(dialog, &QDialog::finished, this, [this] {
        hide();
        if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled()) {
            focusBefore_->setFocus(Qt::PopupFocusReason);
        }
        finish();
    });
    hide();
}

ModalBarrier::~ModalBarrier() {
    finish();
}

void ModalBarrier::finish() {
    if (!closed_) {
        closed_ = true;
        emit closed();
    }
}

void ModalBarrier::open() {
    focusBefore_ = QApplication::focusWidget();
    place();
    show();
    raise();
    dialog_->show();
    // A dialog that gave one of its own fields the focus as it showed keeps it there.
    if (QWidget* focus = QApplication::focusWidget();
        focus != nullptr && dialog_->isAncestorOf(focus)) {
        return;
    }
    if (QWidget* first = nextTabStop(dialog_, dialog_, true)) {
        first->setFocus(Qt::PopupFocusReason);
    }
}

void ModalBarrier::place() {
    setGeometry(parentWidget()->rect());
    if (dialog_) {
        dialog_->adjustSize();
        QRect area = dialog_->rect();
        // A dialog taller than the window is made to fit: one whose content scrolls (settings)
        // keeps its buttons in reach rather than past the window's edge.
        area.setHeight(std::max(dialog_->minimumSizeHint().height(),
                                std::min(area.height(), height() - 2 * kEdgeRoom)));
        area.moveCenter(rect().center());
        dialog_->setGeometry(area);
    }
}

bool ModalBarrier::event(QEvent* event) {
    // The dialog's content changed its size (a text that came later): placed anew around it.
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        place();
    }
    return QWidget::event(event);
}

void ModalBarrier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kScrimColor));
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Presses on the dialog's own background propagate here too; only those outside dismiss.
    if (dialog_ && !dialog_->geometry().contains(event->position().toPoint())) {
        dialog_->reject();
    }
}

bool ModalBarrier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void BarrierClosed::await_suspend(std::coroutine_handle<> waiting) {
    // The application object outlives every barrier, so the queued resumption always arrives.
    QObject::connect(
        barrier_.data(), &ModalBarrier::closed, QCoreApplication::instance(),
        [waiting] { waiting.resume(); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace tamrel::ui
