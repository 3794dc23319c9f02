#pragma once

// Turning the connect at start on or off (the settings record's `connectAtStart`). What the
// flow learns is this unit's own state; the settings record changes only through the workbench
// controller.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "workbench/vpn_workbench_state.h"

namespace tamrel {

struct ConnectAtStartSettingState {
    // A change is being stored.
    bool working = false;
    // Why the latest change was not stored.
    std::optional<QString> problem{};
};

class ConnectAtStartSetting : public QObject {
    Q_OBJECT
public:
    // The workbench outlives this unit.
    explicit ConnectAtStartSetting(VpnWorkbenchState& workbench, QObject* parent = nullptr);

    const ConnectAtStartSettingState& state() const { return state_; }

    // Stores whether Tamrel connects at its next starts.
    QCoro::Task<> change(bool on);

signals:
    void stateChanged();

private:
    template <typename Change>
    void update(Change&& change) {
        change(state_);
        emit stateChanged();
    }

    VpnWorkbenchState& workbench_;
    ConnectAtStartSettingState state_;
    // Only the latest change started says how it went.
    quint64 changesStarted_ = 0;
};

}  // namespace tamrel
