#include "workbench/region_latency_monitor.h"

#include <QPointer>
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
        inView_.clear();
        queue_.clear();
    }
}

void RegionLatencyMonitor::regionsInView(const QStringList& regionIds) {
    inView_ = regionIds;
    if (!anyListShown()) {
        return;
    }
    // What is on screen goes first, in its order; what waits and is not on screen follows, and
    // gives its place to what is when the round has no room left.
    const QSet<QString> onScreen(regionIds.begin(), regionIds.end());
    QHash<QString, Target> waitingOnScreen;
    QList<Target> waitingElsewhere;
    for (const Target& target : std::as_const(queue_)) {
        if (onScreen.contains(target.regionId)) {
            waitingOnScreen.insert(target.regionId, target);
        } else {
            waitingElsewhere.append(target);
        }
    }
    queue_.clear();
    for (const QString& id : regionIds) {
        if (const auto waiting = waitingOnScreen.constFind(id);
            waiting != waitingOnScreen.constEnd()) {
            queue_.append(*waiting);
            continue;
        }
        if (room_ == 0 && !waitingElsewhere.isEmpty() && !taken_.contains(id) &&
            targets_.contains(id)) {
            taken_.remove(waitingElsewhere.takeLast().regionId);
            ++room_;
        }
        if (const std::optional<Target> target = take(id)) {
            queue_.append(*target);
        }
    }
    queue_.append(waitingElsewhere);
    startProbes();
}

void RegionLatencyMonitor::startRound() {
    if (probing_ > 0) {
        return;
    }
    targets_.clear();
    taken_.clear();
    queue_.clear();
    room_ = kProbesPerRound;
    const QList<VpnServerOption> regions = regions_();
    targets_.reserve(regions.size());
    QStringList order;
    for (const VpnServerOption& region : regions) {
        // A region listed twice shows the first entry's server, as the list does.
        if (!targets_.contains(region.id)) {
            targets_.insert(region.id, Target{region.id, region.address, region.port});
            order.append(region.id);
        }
    }
    for (const QString& id : std::as_const(inView_)) {
        if (const std::optional<Target> target = take(id)) {
            queue_.append(*target);
        }
    }
    for (qsizetype i = 0; i < order.size() && room_ > 0; ++i) {
        if (const std::optional<Target> target = take(order[i])) {
            queue_.append(*target);
        }
    }
    startProbes();
}

std::optional<RegionLatencyMonitor::Target> RegionLatencyMonitor::take(const QString& regionId) {
    if (room_ <= 0 || taken_.contains(regionId)) {
        return std::nullopt;
    }
    const auto target = targets_.constFind(regionId);
    if (target == targets_.constEnd()) {
        return std::nullopt;
    }
    taken_.insert(regionId);
    --room_;
    return *target;
}

void RegionLatencyMonitor::startProbes() {
    const int idle = kProbesAtOnce - probing_;
    const int workers = static_cast<int>(std::min<qsizetype>(queue_.size(), idle));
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
