#pragma once

// What the tray icon shows for the workbench's state: the tunnel's state as one of five
// pictures, the tool tip, the connect or disconnect entry, what the check through the tunnel
// found, and the regions to choose from: the first ten and the selected one, with an entry for
// the window's list of them all when there are more (a tray menu of thousands of entries would
// take seconds to hand to the desktop, and no one could use it).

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

// How many regions the menu lists before the selected one and the entry for all of them.
inline constexpr qsizetype kTrayRegionsListed = 10;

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
    // The account has regions the menu does not list: it offers the window's list of them.
    bool moreRegions = false;
    bool regionsEnabled = false;
};

// Extra text per region id, shown after the region's label (for example its round-trip time).
using RegionNotes = QHash<QString, QString>;

TrayView trayViewOf(const WorkbenchState& state, const RegionNotes& notes);

}  // namespace tamrel::ui
