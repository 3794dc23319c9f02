#pragma once

// What the tray icon shows for the workbench's state: the tunnel's state as one of five
// pictures, the tool tip, the connect or disconnect entry, what the check through the tunnel
// found, and the regions to choose from.

#include <QHash>
#include <QList>
#include <QString>

#include "workbench/workbench_state.h"

namespace tamrel::ui {

// `connecting` also while the tunnel is being checked; `warning`: up, but the VPN server did not
// answer the check.
enum class TrayStatus { disconnected, connecting, connected, warning, failed };

struct TrayRegionItem {
    QString id;
    // The region's label, followed by its note when it has one.
    QString text;
    bool selected = false;

    bool operator==(const TrayRegionItem&) const = default;
};

struct TrayView {
    TrayStatus status = TrayStatus::disconnected;
    QString toolTip;
    // The tunnel entry stops the tunnel (it runs, or is being started) rather than starting it.
    bool offersDisconnect = false;
    // "Connect", "Disconnect", or "Cancel connecting" while the host waits for the core.
    QString tunnelActionText;
    bool tunnelActionEnabled = false;
    // "VPN server answered in … ms" once the check answered; empty otherwise.
    QString tunnelCheckNote;
    QList<TrayRegionItem> regions;
    bool regionsEnabled = false;
};

// Extra text per region id, shown after the region's label (for example its round-trip time).
using RegionNotes = QHash<QString, QString>;

TrayView trayViewOf(const WorkbenchState& state, const RegionNotes& notes);

}  // namespace tamrel::ui
