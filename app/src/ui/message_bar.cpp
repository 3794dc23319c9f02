#include "ui/message_bar.h"

#include <QTimer>
#include <QWidget>

#include "foundation/shown_text.h"
#include "solvek_surfaces.h"

namespace tamrel::ui {

MessageBarQueue::MessageBarQueue(QWidget* host, std::chrono::milliseconds displayTime)
    : QObject(host), host_(host), displayTime_(displayTime) {}

void MessageBarQueue::show(const QString& text) {
    // Notices often carry what the service or the core said.
    pending_.enqueue(shownText(text));
    showNextIfIdle();
}

QString MessageBarQueue::current() const {
    return shown_ ? shown_->text() : QString();
}

void MessageBarQueue::showNextIfIdle() {
    if (!shown_) {
        showNext();
    }
}

void MessageBarQueue::showNext() {
    if (pending_.isEmpty()) {
        return;
    }
    auto* bar = SolvekMessageBar::show(host_, pending_.dequeue(), displayTime_);
    bar->setAccessibleName(bar->text());
    shown_ = bar;
    // The bar deletes itself when its time is up; the next notice follows it from the event
    // loop, never from inside a deletion.
    connect(bar, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { showNextIfIdle(); }); });
}

}  // namespace tamrel::ui
