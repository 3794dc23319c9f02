/*
 * Fills one queue with the regions at the start of a round and lets a few coroutines empty it side
 * by side. listShown and listHidden count the visible lists and run the timer between the first
 * and the last. probing_ counts the coroutines still at work, and a new round begins only when it
 * is zero.
 */
#include "workbench/region_latency_monitor.h"

#include <QPointer>
#include <QSet>
#include <limits>

namespace tamrel {

RegionLatencyMonitor::RegionLatencyMonitor(RegionLatencyProbe& probe, Regions regions,
                                           Report report, std::chrono::milliseconds roundPeriod,
                                           QObject* parent)
    : QObject(parent), probe_(probe), regions_(std::move(regions)), report_(std::move(report)) {
    timer_.setInterval(roundPeriod);
    connect(&timer_, &QTimer::timeout, this, [this] { startRound(); });
}

void RegionLatencyMonitor::listShown() {
    if (listsShown_++ == 0) {
        timer_.start();
    }
    // A further list also asks for a round at once, without restarting the timer.
    startRound();
}

void RegionLatencyMonitor::listHidden() {
    if (listsShown_ > 0 && --listsShown_ == 0) {
        timer_.stop();
    }
}

void RegionLatencyMonitor::startRound() {
    if (probing_ > 0) {
        return;
    }
    QSet<QString> seen;
    for (const VpnServerOption& region : regions_()) {
        // A region listed twice shows the first entry's server, as the list does.
        if (seen.contains(region.id)) {
            continue;
        }
        seen.insert(region.id);
        queue_.append(Target{region.id, region.address, region.port});
    }
    const int workers = static_cast<int>(std::min<qsizetype>(queue_.size(), kProbesAtOnce));
    for (int i = 0; i < workers; ++i) {
        probeFromQueue();
    }
}

QCoro::Task<> RegionLatencyMonitor::probeFromQueue() {
    QPointer<RegionLatencyMonitor> self(this);
    ++probing_;
    // The monitor may be destroyed during a measurement, so self is tested before any member is
    // touched again.
    while (self && !queue_.isEmpty()) {
        const Target target = queue_.takeFirst();
        RegionLatency latency;
        const bool portUsable =
            target.port > 0 && target.port <= std::numeric_limits<quint16>::max();
        // A region without a usable address or port is not measured but still reported, with an
        // empty latency.
        if (portUsable && !target.address.trimmed().isEmpty()) {
            latency = co_await probe_.measure(target.address.trimmed(),
                                              static_cast<quint16>(target.port));
        }
        if (self) {
            report_(target.regionId, latency);
        }
    }
    if (self) {
        --probing_;
    }
}

}  // namespace tamrel
