#include "ui/region_list_model.h"

#include "foundation/shown_text.h"
#include "workbench/latency_texts.h"

namespace tamrel::ui {

RegionListModel::RegionListModel(QObject* parent) : QAbstractListModel(parent) {}

void RegionListModel::setRegions(const QList<VpnServerOption>& regions, const QString& selectedId) {
    if (regions != regions_) {
        beginResetModel();
        regions_ = regions;
        selectedId_ = selectedId;
        rowsOf_.clear();
        rowsOf_.reserve(regions_.size());
        for (int row = 0; row < regions_.size(); ++row) {
            const auto found = rowsOf_.find(regions_[row].id);
            if (found == rowsOf_.end()) {
                rowsOf_.insert(regions_[row].id, Rows{row, row});
            } else {
                found->last = row;
            }
        }
        endResetModel();
        return;
    }
    if (selectedId == selectedId_) {
        return;
    }
    const std::optional<int> before = selectedRow();
    selectedId_ = selectedId;
    const std::optional<int> after = selectedRow();
    if (before != after) {
        for (const std::optional<int>& row : {before, after}) {
            if (row) {
                changed(Rows{*row, *row}, {SelectedRole});
            }
        }
    }
}

void RegionListModel::setLatencies(const QMap<QString, RegionLatency>& latencies) {
    latencies_.clear();
    latencies_.reserve(latencies.size());
    for (auto it = latencies.constBegin(); it != latencies.constEnd(); ++it) {
        latencies_.insert(it.key(), it.value());
    }
    if (!regions_.isEmpty()) {
        changed(Rows{0, static_cast<int>(regions_.size()) - 1},
                {LatencyTextRole, LatencyGradeRole});
    }
}

void RegionListModel::setLatency(const QString& regionId, RegionLatency latency) {
    const auto known = latencies_.constFind(regionId);
    if (known != latencies_.constEnd() && *known == latency) {
        return;
    }
    latencies_.insert(regionId, latency);
    if (const auto rows = rowsOf_.constFind(regionId); rows != rowsOf_.constEnd()) {
        changed(*rows, {LatencyTextRole, LatencyGradeRole});
    }
}

std::optional<int> RegionListModel::selectedRow() const {
    if (regions_.isEmpty()) {
        return std::nullopt;
    }
    const auto rows = rowsOf_.constFind(selectedId_);
    return rows != rowsOf_.constEnd() ? rows->first : 0;
}

std::optional<RegionLatency> RegionListModel::latencyOf(const QString& regionId) const {
    const auto found = latencies_.constFind(regionId);
    // Spelt out: std::optional(*found) would deduce the inner optional's own type.
    return found != latencies_.constEnd() ? std::optional<RegionLatency>(*found) : std::nullopt;
}

int RegionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(regions_.size());
}

QVariant RegionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= regions_.size()) {
        return {};
    }
    const VpnServerOption& region = regions_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return shownText(region.label, kShownNameLength);
        case Qt::AccessibleTextRole: {
            const QString label = shownText(region.label, kShownNameLength);
            const auto latency = latencyOf(region.id);
            //: Accessible text of a region: its name, then its round-trip time
            return latency ? tr("%1, %2").arg(label, latencyText(*latency)) : label;
        }
        case IdRole:
            return region.id;
        case SelectedRole:
            return selectedRow() == index.row();
        case LatencyTextRole:
        case LatencyGradeRole: {
            const auto latency = latencyOf(region.id);
            if (!latency) {
                return {};
            }
            return role == LatencyTextRole ? QVariant(latencyText(*latency))
                                           : QVariant(static_cast<int>(latencyGrade(*latency)));
        }
        default:
            return {};
    }
}

void RegionListModel::changed(const Rows& rows, const QList<int>& roles) {
    emit dataChanged(index(rows.first), index(rows.last), roles);
}

}  // namespace tamrel::ui
