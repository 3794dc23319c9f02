#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include "services/connectivity_events/resume_watch.h"

namespace tamrel {

namespace {

// Windows sends WM_POWERBROADCAST to every top-level window; Qt's windows hand their messages
// to the application's native event filters first. PBT_APMRESUMEAUTOMATIC comes after every
// wake, whether or not a person woke the computer.
class PowerBroadcastResumeWatch final : public QObject,
                                        public ResumeWatch,
                                        public QAbstractNativeEventFilter {
public:
    explicit PowerBroadcastResumeWatch(std::function<void()> resumed)
        : resumed_(std::move(resumed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PowerBroadcastResumeWatch() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_POWERBROADCAST && msg->wParam == PBT_APMRESUMEAUTOMATIC) {
            // Told from the event loop, not from inside the window procedure.
            QTimer::singleShot(0, this, [this] { resumed_(); });
        }
        // Windows and Qt still see the message.
        return false;
    }

private:
    std::function<void()> resumed_;
};

}  // namespace

std::unique_ptr<ResumeWatch> watchPlatformResume(std::function<void()> resumed) {
    if (QCoreApplication::instance() == nullptr)
        return nullptr;
    return std::make_unique<PowerBroadcastResumeWatch>(std::move(resumed));
}

}  // namespace tamrel
