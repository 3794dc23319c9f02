#pragma once

// A setting kept in the settings record and changed from the Settings panel: what the panel
// shows while a change is stored (whether one is under way, why the latest was refused or not
// stored), only the latest change started saying how it went. The record itself changes only
// through the workbench controller.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "workbench/vpn_workbench_state.h"

namespace tamrel {

struct StoredSettingState {
    // A change is being stored.
    bool working = false;
    // Why the latest change was refused or not stored.
    std::optional<QString> problem{};
};

class StoredSetting : public QObject {
    Q_OBJECT
public:
    const StoredSettingState& state() const { return state_; }

signals:
    void stateChanged();

protected:
    // The workbench outlives this unit.
    explicit StoredSetting(VpnWorkbenchState& workbench, QObject* parent = nullptr);

    VpnWorkbenchState& workbench() const { return workbench_; }

    // A change that needs no storing ends here: refused with `problem`, or without one when
    // the record holds it already.
    void settle(std::optional<QString> problem);
    // Stores `change` through the workbench. A failure is told as `failure` with the reason for
    // its %1.
    QCoro::Task<> store(VpnWorkbenchState::DraftChange change, QString failure);

private:
    void update(bool working, std::optional<QString> problem);

    VpnWorkbenchState& workbench_;
    StoredSettingState state_;
    quint64 changesStarted_ = 0;
};

}  // namespace tamrel
