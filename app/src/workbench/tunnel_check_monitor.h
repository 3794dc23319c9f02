#pragma once

// Checks that the VPN server carries traffic: once when a tunnel has started, and again when the
// computer wakes from sleep or the network changes, at most once a minute for those and only
// while the system does not say it is offline. Never on a timer of its own. Holds the latest
// result, tells the desktop once when the server stops answering, and drops a result that comes
// after its tunnel stopped or a newer one started.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "services/connectivity_events/connectivity_events.h"
#include "services/desktop_notifications/desktop_notifications.h"
#include "services/tunnel_probe.h"
#include "workbench/tunnel_check_phase.h"

namespace tamrel {

class TunnelCheckMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRecheckSpacing{60};

    using Report = std::function<void(const TunnelCheckPhase& phase)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `report` gets each new phase while the monitor exists. The services outlive it.
    TunnelCheckMonitor(TunnelProbe& probe, ConnectivityEvents& events,
                       DesktopNotifications& notifications, Report report,
                       Clock clock = std::chrono::steady_clock::now, QObject* parent = nullptr);

    // A tunnel has started with its full entry at `socksHost`:`socksPort`: checked now, whenever
    // the last check was.
    void tunnelStarted(QString socksHost, quint16 socksPort);
    // The tunnel no longer runs: forgotten, and a check of it still under way is dropped. Reports
    // nothing; the phase is none again.
    void tunnelStopped();

    const TunnelCheckPhase& phase() const { return phase_; }

private:
    struct Entry {
        QString host;
        quint16 port = 0;
    };

    // The computer woke or the network changed.
    void recheck();
    QCoro::Task<> runCheck();
    void setPhase(TunnelCheckPhase phase);

    TunnelProbe& probe_;
    ConnectivityEvents& events_;
    DesktopNotifications& notifications_;
    Report report_;
    Clock clock_;
    TunnelCheckPhase phase_{};
    // The running tunnel's entry; none while no tunnel is known to run.
    std::optional<Entry> entry_;
    // Counts the tunnels started and stopped, so a check can tell that its tunnel has gone.
    quint64 tunnelGeneration_ = 0;
    bool checkUnderWay_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastCheckStarted_;
    // The latest check of this tunnel that ended found no answer: a further one is not told.
    bool lastCheckFailed_ = false;
};

}  // namespace tamrel
