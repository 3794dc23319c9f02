#include "workbench/tunnel_check_monitor.h"

#include <QPointer>

#include "workbench/tunnel_check_texts.h"

namespace tamrel {

TunnelCheckMonitor::TunnelCheckMonitor(TunnelProbe& probe, ConnectivityEvents& events,
                                       DesktopNotifications& notifications, Report report,
                                       Clock clock, QObject* parent)
    : QObject(parent),
      probe_(probe),
      events_(events),
      notifications_(notifications),
      report_(std::move(report)),
      clock_(std::move(clock)) {
    connect(&events_, &ConnectivityEvents::resumed, this, &TunnelCheckMonitor::recheck);
    connect(&events_, &ConnectivityEvents::networkChanged, this, &TunnelCheckMonitor::recheck);
}

void TunnelCheckMonitor::tunnelStarted(QString socksHost, quint16 socksPort) {
    ++tunnelGeneration_;
    entry_ = Entry{std::move(socksHost), socksPort};
    checkUnderWay_ = false;
    lastCheckFailed_ = false;
    // Waking and network changes matter only once a tunnel has run.
    events_.startWatching();
    runCheck();
}

void TunnelCheckMonitor::tunnelStopped() {
    ++tunnelGeneration_;
    entry_.reset();
    checkUnderWay_ = false;
    lastCheckFailed_ = false;
    phase_ = TunnelNotChecked{};
}

void TunnelCheckMonitor::recheck() {
    if (!entry_ || checkUnderWay_)
        return;
    // A check now would fail for the network, not for the server; coming back online is a
    // change of its own and checks then.
    if (events_.knownOffline())
        return;
    if (lastCheckStarted_ && clock_() - *lastCheckStarted_ < kRecheckSpacing)
        return;
    runCheck();
}

QCoro::Task<> TunnelCheckMonitor::runCheck() {
    const QPointer<TunnelCheckMonitor> self(this);
    const quint64 generation = tunnelGeneration_;
    const Entry entry = *entry_;
    checkUnderWay_ = true;
    lastCheckStarted_ = clock_();
    setPhase(TunnelChecking{});
    const TunnelProbeResult result = co_await probe_.check(entry.host, entry.port);
    if (!self || generation != tunnelGeneration_)
        co_return;
    checkUnderWay_ = false;
    if (const auto* failed = std::get_if<TunnelNotAnswered>(&result)) {
        // Once per stretch without an answer: after one that answered, or the tunnel's first.
        if (!lastCheckFailed_)
            notifications_.show(tunnelNotAnsweringNotice(failed->reason));
        lastCheckFailed_ = true;
        setPhase(*failed);
    } else {
        lastCheckFailed_ = false;
        setPhase(std::get<TunnelAnswered>(result));
    }
}

void TunnelCheckMonitor::setPhase(TunnelCheckPhase phase) {
    phase_ = std::move(phase);
    report_(phase_);
}

}  // namespace tamrel
