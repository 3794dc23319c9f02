#include <QNetworkInformation>

#include "services/connectivity_events/connectivity_events.h"
#include "services/connectivity_events/resume_watch.h"

namespace tamrel {

namespace {

class SystemConnectivityEvents final : public ConnectivityEvents {
public:
    void startWatching() override {
        if (watching_)
            return;
        watching_ = true;
        resumeWatch_ = watchPlatformResume([this] { emit resumed(); });
        // The backend asks NetworkManager for its state while it loads, a few calls on the
        // system bus; made once, at the first tunnel's start, never at the program's start.
        if (!QNetworkInformation::loadDefaultBackend())
            return;
        QNetworkInformation* information = QNetworkInformation::instance();
        connect(information, &QNetworkInformation::reachabilityChanged, this,
                &ConnectivityEvents::networkChanged);
        // Another network while still online: from Wi-Fi to a cable, say.
        connect(information, &QNetworkInformation::transportMediumChanged, this,
                &ConnectivityEvents::networkChanged);
    }

    bool knownOffline() const override {
        const QNetworkInformation* information = QNetworkInformation::instance();
        if (information == nullptr)
            return false;
        switch (information->reachability()) {
            case QNetworkInformation::Reachability::Disconnected:
            case QNetworkInformation::Reachability::Local:
            case QNetworkInformation::Reachability::Site:
                return true;
            case QNetworkInformation::Reachability::Online:
            case QNetworkInformation::Reachability::Unknown:
                break;
        }
        return false;
    }

private:
    bool watching_ = false;
    std::unique_ptr<ResumeWatch> resumeWatch_;
};

}  // namespace

std::unique_ptr<ConnectivityEvents> createSystemConnectivityEvents() {
    return std::make_unique<SystemConnectivityEvents>();
}

}  // namespace tamrel
