#pragma once

// Measures the regions' latency while a list of them is on screen: a round when a list is
// shown, then one every 60 s until no list is left. A round probes at most 50 regions, each
// once, at most four at a time, and reports each result as it comes: first the regions a list
// has on screen, then the others in list order while the round has room. Regions that scroll
// into view take the place of those still waiting that are no longer on screen; once a round
// has measured its 50, the rest wait for a later one. A round still under way when the next is
// due is left to finish instead.

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "models/account_session.h"
#include "services/region_latency_probe.h"

namespace tamrel {

class RegionLatencyMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int kProbesAtOnce = 4;
    static constexpr int kProbesPerRound = 50;
    static constexpr std::chrono::milliseconds kRoundPeriod{60000};

    // `regions` gives the regions at the start of each round; `report` gets each result (by
    // region id) while the monitor exists. The probe outlives the monitor.
    using Regions = std::function<QList<VpnServerOption>()>;
    using Report = std::function<void(const QString& regionId, RegionLatency latency)>;

    RegionLatencyMonitor(RegionLatencyProbe& probe, Regions regions, Report report,
                         std::chrono::milliseconds roundPeriod = kRoundPeriod,
                         QObject* parent = nullptr);

    // Each `listShown` is matched by one `listHidden`; lists may overlap (the window's and the
    // tray's). Once none is shown, what was still waiting is not measured.
    void listShown();
    void listHidden();
    // The regions a list has on screen now, top to bottom; the latest word counts. Told before
    // `listShown`, they are the first of its round.
    void regionsInView(const QStringList& regionIds);

    bool roundUnderWay() const { return probing_ > 0; }
    // Whether some list is on screen, so rounds go on.
    bool anyListShown() const { return listsShown_ > 0; }

private:
    struct Target {
        QString regionId;
        QString address;
        qint64 port;
    };

    void startRound();
    // The region's target when this round has room for it and has not taken it yet; it then
    // counts as taken.
    std::optional<Target> take(const QString& regionId);
    void startProbes();
    QCoro::Task<> probeFromQueue();

    RegionLatencyProbe& probe_;
    Regions regions_;
    Report report_;
    QTimer timer_;
    int listsShown_ = 0;
    QStringList inView_;
    // This round's regions by id (the first entry's server of a region listed twice), the ones
    // it has taken, and how many more it may take.
    QHash<QString, Target> targets_;
    QSet<QString> taken_;
    int room_ = 0;
    QList<Target> queue_;
    int probing_ = 0;
};

}  // namespace tamrel
