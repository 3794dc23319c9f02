#pragma once

// The regions of the selector as rows, in list order, for a view that draws only the rows on
// screen: each row's label (fit to be shown), whether it is the selected one, and its latest
// latency. A latency result changes only the rows of its region, and a list that did not change
// is not rebuilt, so thousands of regions cost only what is drawn.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "models/account_session.h"
#include "services/region_latency_probe.h"

namespace tamrel::ui {

class RegionListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The region's id.
        IdRole = Qt::UserRole,
        // Whether the row shows the selected region (only the first row with its id does).
        SelectedRole,
        // "42 ms" or "—" once measured; absent before.
        LatencyTextRole,
        // The measured latency's LatencyGrade, as an int; absent before.
        LatencyGradeRole,
    };

    explicit RegionListModel(QObject* parent = nullptr);

    // The rows are rebuilt only when `regions` differ from the ones shown.
    void setRegions(const QList<VpnServerOption>& regions, const QString& selectedId);
    void setLatencies(const QMap<QString, RegionLatency>& latencies);
    void setLatency(const QString& regionId, RegionLatency latency);

    const QList<VpnServerOption>& regions() const { return regions_; }
    // The selected region's row: the first whose id matches, else the first; none when empty.
    std::optional<int> selectedRow() const;
    // What was measured for the region, if anything yet.
    std::optional<RegionLatency> latencyOf(const QString& regionId) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // The first and the last row of each id (a region listed twice has two rows).
    struct Rows {
        int first;
        int last;
    };

    void changed(const Rows& rows, const QList<int>& roles);

    QList<VpnServerOption> regions_;
    QHash<QString, Rows> rowsOf_;
    QString selectedId_;
    QHash<QString, RegionLatency> latencies_;
};

}  // namespace tamrel::ui
