#pragma once

// The transient notices of the main screen: each shows for a few seconds in the shell's
// floating message bar at the bottom of the host; a newer one waits until the one shown has
// gone.

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <chrono>

class QWidget;

namespace tamrel {
class SolvekMessageBar;
}

namespace tamrel::ui {

class MessageBarQueue : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDisplayTime{4000};

    explicit MessageBarQueue(QWidget* host, std::chrono::milliseconds displayTime = kDisplayTime);

    void show(const QString& text);

    // The notice on screen, empty when none.
    QString current() const;
    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    void showNextIfIdle();
    void showNext();

    QWidget* host_;
    std::chrono::milliseconds displayTime_;
    QQueue<QString> pending_;
    QPointer<SolvekMessageBar> shown_;
};

}  // namespace tamrel::ui
