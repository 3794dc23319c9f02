#pragma once

// The local port: where the apps Tamrel routes reach the tunnel on this computer (the settings
// record's `localSocksPort`, the split entry's port; the full entry listens on the next one).
// A typed value is checked before anything is stored, and a stored change takes effect at the
// next connect.

#include "workbench/stored_setting.h"

namespace tamrel {

class LocalPortSettings : public StoredSetting {
    Q_OBJECT
public:
    // The workbench outlives this unit.
    explicit LocalPortSettings(VpnWorkbenchState& workbench, QObject* parent = nullptr);

    // Stores `typed` as the local port when it is one Tamrel can use: a whole number within
    // kLowestLocalSocksPort to kHighestLocalSocksPort. Anything else is refused with a sentence
    // and nothing is stored.
    QCoro::Task<> change(QString typed);
};

}  // namespace tamrel
