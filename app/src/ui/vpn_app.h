#pragma once

// The root of the user interface: holds the seven services composed once at start, applies the
// shell's look to the application and mounts the workbench as the one home screen.

#include <QWidget>

#include "models/vpn_draft.h"
#include "services/whitelist_ip_pruning_service.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel {

class VpnWorkbench;

struct VpnAppServices {
    SettingsStore& settingsStore;
    AccountSessionStore& sessionStore;
    const AccountApi& accountApi;
    const RemoteWhitelistService& whitelistService;
    // Held, never handed on: nothing prunes the whitelist IP records yet.
    const ConnectTimeWhitelistIpPruningService& whitelistIpPruningService;
    XrayDesktopApi& desktopApi;
    RegionLatencyProbe& latencyProbe;
};

class VpnApp {
public:
    VpnApp(VpnAppServices services, VpnDraft defaultDraft);

    // Applies title "Tamrel", the dark shell theme (whatever the system prefers) and the en-US
    // locale to the application, then fills `view` with a new workbench and returns it (owned
    // by `view`).
    VpnWorkbench* mount(QWidget* view) const;

    const VpnAppServices& services() const { return services_; }

    // The debug pass the workbench arms at start; off unless set.
    void setDebugAutoConnect(DebugAutoConnectConfig debugPass) {
        debugPass_ = std::move(debugPass);
    }

private:
    VpnAppServices services_;
    VpnDraft defaultDraft_;
    DebugAutoConnectConfig debugPass_;
};

}  // namespace tamrel
