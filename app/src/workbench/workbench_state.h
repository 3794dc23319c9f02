#pragma once

// Everything the main screen shows, as one value. Flows replace fields whole; the screen reads
// it after each `VpnWorkbenchState::stateChanged`.

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "models/account_session.h"
#include "models/vpn_draft.h"
#include "services/region_latency_probe.h"
#include "services/xray_desktop_api.h"
#include "workbench/tunnel_check_phase.h"

namespace tamrel {

// The change to the tunnel a user operation is making.
enum class TunnelChange { none, starting, stopping };

struct WorkbenchState {
    explicit WorkbenchState(VpnDraft initialDraft) : draft(std::move(initialDraft)) {}

    VpnDraft draft;
    std::optional<AccountSession> session{};
    DesktopSessionStatus desktopStatus{};
    // The check through the running tunnel: none whenever the tunnel does not run.
    TunnelCheckPhase tunnelCheck{};
    QList<AccountUser> users{};
    QList<VpnServerOption> regions{};
    // The latest latency measured for each region, by id; a region not measured yet is absent.
    QMap<QString, RegionLatency> regionLatencies{};
    bool busy = false;
    // What the operation under way does to the tunnel; `none` whenever not busy.
    TunnelChange tunnelChange = TunnelChange::none;
    // The connect under way waits for the host to start the core, which may take seconds.
    // Stopping stays offered for exactly that wait ("Cancel connecting"), busy or not, and a
    // disconnect ends it.
    bool tunnelStartWaiting = false;
    bool loading = true;
    QString statusMessage =
        QCoreApplication::translate("WorkbenchState", "Loading local session...");
    // Whether the tunnel of the latest connect started without whitelist rules (none stored and
    // none could be fetched, or the whitelist holds no rule): it then routes nothing through the
    // VPN, and the status says so.
    bool tunnelWithoutWhitelist = false;
    // How many rules the latest whitelist fetched in this run left out for values without a
    // usable form; nothing until a fetch brought one.
    std::optional<qsizetype> whitelistDroppedValues{};

    bool isAdmin() const { return session && session->isAdmin(); }
    bool isRunning() const { return desktopStatus.isRunning; }
    // Disconnect is what the tunnel control does now: the tunnel runs, or is being started.
    bool offersDisconnect() const { return isRunning() || tunnelStartWaiting; }
};

}  // namespace tamrel
