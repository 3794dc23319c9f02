#pragma once

// The rows of a region list as a user reads them: the label, then a tab and the latency once
// measured.

#include <QStringList>

#include "ui/region_list_model.h"

namespace tamrel::test {

inline QStringList regionRows(const ui::RegionListModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const QVariant latency = index.data(ui::RegionListModel::LatencyTextRole);
        rows << index.data().toString() +
                    (latency.isValid() ? QStringLiteral("\t") + latency.toString() : QString());
    }
    return rows;
}

}  // namespace tamrel::test
