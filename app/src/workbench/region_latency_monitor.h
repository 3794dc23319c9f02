#pragma once

// Measures the regions' latency while a list of them is on screen: a round when a list is
// shown, then one every 60 s until no list is left. A round probes each region once, at most
// four at a time, and reports each result as it comes; a round still under way when the next
// is due is left to finish instead.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

#include "models/account_session.h"
#include "services/region_latency_probe.h"

namespace tamrel {

class RegionLatencyMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int kProbesAtOnce = 4;
    static constexpr std::chrono::milliseconds kRoundPeriod{60000};

    // `regions` gives the regions at the start of each round; `report` gets each result (by
    // region id) while the monitor exists. The probe outlives the monitor.
    using Regions = std::function<QList<VpnServerOption>()>;
    using Report = std::function<void(const QString& regionId, RegionLatency latency)>;

    RegionLatencyMonitor(RegionLatencyProbe& probe, Regions regions, Report report,
                         std::chrono::milliseconds roundPeriod = kRoundPeriod,
                         QObject* parent = nullptr);

    // Each `listShown` is matched by one `listHidden`; lists may overlap (the window's and the
    // tray's).
    void listShown();
    void listHidden();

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
    QCoro::Task<> probeFromQueue();

    RegionLatencyProbe& probe_;
    Regions regions_;
    Report report_;
    QTimer timer_;
    int listsShown_ = 0;
    QList<Target> queue_;
    int probing_ = 0;
};

}  // namespace tamrel
