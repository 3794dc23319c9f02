/*
 * Runs a callback once its window has been exposed. A FirstFrameWait, owned by the window, waits
 * for Show if there is no native handle yet, then for Expose, then posts the work and deletes
 * itself.
 */
#include "ui/after_first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace tamrel::ui {

namespace {

class FirstFrameWait : public QObject {
public:
    FirstFrameWait(QWidget& window, QObject* context, std::function<void()> work)
        : QObject(&window), window_(window), context_(context), work_(std::move(work)) {
        // The native window may not exist yet; it does once the window is shown.
        if (window.windowHandle() != nullptr)
            watch(*window.windowHandle());
        else
            window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show &&
            window_.windowHandle() != nullptr) {
            window_.removeEventFilter(this);
            watch(*window_.windowHandle());
        } else if (watched != &window_ && event->type() == QEvent::Expose &&
                   static_cast<QWindow*>(watched)->isExposed()) {
            // Removed at once, so later exposes cannot run the work again.
            watched->removeEventFilter(this);
            runSoon();
        }
        return false;
    }

private:
    void watch(QWindow& handle) {
        if (handle.isExposed())
            runSoon();
        else
            handle.installEventFilter(this);
    }

    void runSoon() {
        // The filter sees the expose before the window handles it, so the zero timer lets painting
        // finish first. As the timer's context, this object cancels it if the window goes;
        // context_ is checked only when it fires.
        QTimer::singleShot(0, this, [this] {
            if (context_)
                work_();
            deleteLater();
        });
    }

    QWidget& window_;
    QPointer<QObject> context_;
    std::function<void()> work_;
};

}  // namespace

void runAfterFirstFrame(QWidget& widget, QObject* context, std::function<void()> work) {
    new FirstFrameWait(*widget.window(), context, std::move(work));
}

}  // namespace tamrel::ui
