#include "services/connectivity_events/linux/logind_resume_watch.h"

namespace tamrel {

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

}  // namespace

// Any sender is taken: naming logind's service would make Qt ask the bus for its owner, a call
// that waits for the answer, and a made-up signal costs no more than one extra check.
LogindResumeWatch::LogindResumeWatch(QDBusConnection bus, std::function<void()> resumed)
    : bus_(std::move(bus)), resumed_(std::move(resumed)) {
    watching_ = bus_.isConnected() && bus_.connect(QString(), kPath, kInterface, kSignal, this,
                                                   SLOT(prepareForSleep(bool)));
}

LogindResumeWatch::~LogindResumeWatch() {
    if (watching_) {
        bus_.disconnect(QString(), kPath, kInterface, kSignal, this, SLOT(prepareForSleep(bool)));
    }
}

void LogindResumeWatch::prepareForSleep(bool sleeping) {
    if (!sleeping)
        resumed_();
}

std::unique_ptr<ResumeWatch> watchPlatformResume(std::function<void()> resumed) {
    auto watch =
        std::make_unique<LogindResumeWatch>(QDBusConnection::systemBus(), std::move(resumed));
    if (!watch->isWatching())
        return nullptr;
    return watch;
}

}  // namespace tamrel
