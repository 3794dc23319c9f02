/*
 * An event filter waits for the window's first expose and posts the work to the event loop from
 * there, so that the expose is handled before the work runs. The waiting object is the window's
 * child and deletes itself afterwards.
 */
#include "first_frame.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace tamrel::host {
namespace {

class FirstFrameWait : public QObject {
public:
    FirstFrameWait(QWindow& window, QObject* context, std::function<void()> work)
        : QObject(&window), context_(context), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Later exposes, such as after un-minimising, must not post the work again.
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (context_) {
                    work_();
                }
                deleteLater();
            });
        }
        // The event is only observed; returning true would keep the window from painting.
        return false;
    }

private:
    QPointer<QObject> context_;
    std::function<void()> work_;
};

}  // namespace

void RunAfterFirstFrame(QWindow& window, QObject* context, std::function<void()> work) {
    window.installEventFilter(new FirstFrameWait(window, context, std::move(work)));
}

}  // namespace tamrel::host
