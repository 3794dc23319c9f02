#pragma once

// Turning the connect at start on or off (the settings record's `connectAtStart`).

#include "workbench/stored_setting.h"

namespace tamrel {

class ConnectAtStartSetting : public StoredSetting {
    Q_OBJECT
public:
    // The workbench outlives this unit.
    explicit ConnectAtStartSetting(VpnWorkbenchState& workbench, QObject* parent = nullptr);

    // Stores whether Tamrel connects at its next starts.
    QCoro::Task<> change(bool on);
};

}  // namespace tamrel
