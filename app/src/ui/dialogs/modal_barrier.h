#pragma once

// Shows a dialog modally inside its host window: a scrim over the whole host takes every click
// outside the dialog and dismisses it, Escape dismisses it too, and Tab stays inside it. The
// dialog lives in the window instead of a window of its own, so a click outside reaches the
// scrim (a separate modal window would let the system swallow it).

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <coroutine>

namespace tamrel::ui {

class ModalBarrier : public QWidget {
    Q_OBJECT
public:
    // Takes the dialog (any QDialog) and centres it over host. The barrier hides once the
    // dialog has finished; whoever opened it deletes it.
    ModalBarrier(QWidget* host, QDialog* dialog);
    ~ModalBarrier() override;

    QDialog* dialog() const { return dialog_; }
    // Until the dialog has finished.
    bool isOpen() const { return !closed_; }

    // Shows the scrim and the dialog and gives the dialog the focus, which goes back where it
    // was once the dialog has finished (when that control can still take it).
    void open();

signals:
    // Emitted once: when the dialog has finished, or when the barrier goes away with its host
    // before that.
    void closed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void finish();

    QPointer<QDialog> dialog_;
    QPointer<QWidget> focusBefore_;
    bool closed_ = false;
};

// Awaits `closed` of a barrier. The waiting coroutine resumes from the event loop, never from
// inside the dialog's or the host's teardown, and it resumes even when the barrier is destroyed
// with its host: a flow waiting for a dialog is never left hanging.
class BarrierClosed {
public:
    explicit BarrierClosed(ModalBarrier* barrier) : barrier_(barrier) {}

    bool await_ready() const noexcept { return barrier_.isNull(); }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    QPointer<ModalBarrier> barrier_;
};

}  // namespace tamrel::ui
