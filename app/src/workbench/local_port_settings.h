#pragma once

// The local port: where the apps Tamrel routes reach the tunnel on this computer (the settings
// record's `localSocksPort`, the split entry's port; the full entry listens on the next one).
// A typed value is checked before anything is stored, and a stored change takes effect at the
// next connect. What the flow learns is this unit's own state; the settings record changes only
// through the workbench controller.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "workbench/vpn_workbench_state.h"

namespace tamrel {

struct LocalPortState {
    // A change is being stored.
    bool working = false;
    // Why the latest change was refused or not stored.
    std::optional<QString> problem{};
};

class LocalPortSettings : public QObject {
    Q_OBJECT
public:
    // The workbench outlives this unit.
    explicit LocalPortSettings(VpnWorkbenchState& workbench, QObject* parent = nullptr);

    const LocalPortState& state() const { return state_; }

    // Stores `typed` as the local port when it is one Tamrel can use: a whole number within
    // kLowestLocalSocksPort to kHighestLocalSocksPort. Anything else is refused with a sentence
    // and nothing is stored.
    QCoro::Task<> change(QString typed);

signals:
    void stateChanged();

private:
    template <typename Change>
    void update(Change&& change) {
        change(state_);
        emit stateChanged();
    }

    VpnWorkbenchState& workbench_;
    LocalPortState state_;
    // Only the latest change started says how it went.
    quint64 changesStarted_ = 0;
};

}  // namespace tamrel
