#pragma once

// Waking from sleep as logind tells it: the signal PrepareForSleep of
// org.freedesktop.login1.Manager, false once the computer is awake again.

#include <QDBusConnection>
#include <QObject>
#include <functional>

#include "services/connectivity_events/resume_watch.h"

namespace tamrel {

class LogindResumeWatch final : public QObject, public ResumeWatch {
    Q_OBJECT
public:
    // Listens on `bus`: the system bus, or a test's own.
    LogindResumeWatch(QDBusConnection bus, std::function<void()> resumed);
    ~LogindResumeWatch() override;

    // Whether the bus took the subscription.
    bool isWatching() const { return watching_; }

private slots:
    void prepareForSleep(bool sleeping);

private:
    QDBusConnection bus_;
    std::function<void()> resumed_;
    bool watching_ = false;
};

}  // namespace tamrel
