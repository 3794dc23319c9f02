#pragma once

// Moments after which a tunnel that worked may have stopped working: the computer woke from
// sleep, or the network changed. The signals come from the event loop of the thread that made
// the object.

#include <QObject>
#include <memory>

namespace tamrel {

class ConnectivityEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts listening to the system; once is enough, and no signal comes before. Called when
    // first needed rather than at start, so that starting talks to no system service.
    virtual void startWatching() = 0;
    // Whether the system says that this computer does not reach the internet now (no network,
    // or only a local one); false where it cannot tell.
    virtual bool knownOffline() const = 0;

signals:
    void resumed();
    void networkChanged();
};

// The system's: the platform's word on waking (resume_watch.h), and Qt's network information
// where a backend for it is there (NetworkManager's on Linux; the Windows bundle has none, and
// there only waking is told).
std::unique_ptr<ConnectivityEvents> createSystemConnectivityEvents();

}  // namespace tamrel
