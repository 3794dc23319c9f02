#include "ui/tray/tray_view.h"

#include <QCoreApplication>
#include <optional>

#include "foundation/shown_text.h"
#include "workbench/latency_texts.h"
#include "workbench/tunnel_check_texts.h"

namespace tamrel::ui {

namespace {

// The position of the region the record selects, else of the first; none without regions or
// account (a signed-out route's region is not known).
std::optional<qsizetype> shownRegionIndex(const WorkbenchState& state) {
    if (!state.session || state.regions.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < state.regions.size(); ++i) {
        if (state.regions[i].id == state.draft.selectedRegionId())
            return i;
    }
    return 0;
}

std::optional<VpnServerOption> shownRegion(const WorkbenchState& state) {
    const auto index = shownRegionIndex(state);
    return index ? std::optional(state.regions[*index]) : std::nullopt;
}

QString nameOf(const VpnServerOption& region) {
    return shownText(region.label, kShownNameLength);
}

TrayRegionItem itemOf(const WorkbenchState& state, const RegionNotes& notes, qsizetype index,
                      bool selected) {
    const VpnServerOption& region = state.regions[index];
    // A note set for the region wins; otherwise its latest measured latency, if any.
    QString note = notes.value(region.id);
    if (note.isEmpty()) {
        if (const auto measured = state.regionLatencies.constFind(region.id);
            measured != state.regionLatencies.constEnd()) {
            note = latencyText(*measured);
        }
    }
    const QString label = shownText(region.label, kShownNameLength);
    //: Tray menu entry of a region: its name, then its note (such as its round-trip time)
    const QString withNote = QCoreApplication::translate("TrayView", "%1 · %2").arg(label, note);
    return TrayRegionItem{region.id, note.isEmpty() ? label : withNote, selected};
}

TrayStatus statusOf(const WorkbenchState& state, const QString& lastError) {
    if (state.tunnelChange != TunnelChange::none)
        return TrayStatus::connecting;
    if (state.isRunning()) {
        // Connected means the server answered, not only that the core runs.
        if (std::holds_alternative<TunnelChecking>(state.tunnelCheck))
            return TrayStatus::connecting;
        if (std::holds_alternative<TunnelNotAnswered>(state.tunnelCheck))
            return TrayStatus::warning;
        return TrayStatus::connected;
    }
    return lastError.isEmpty() ? TrayStatus::disconnected : TrayStatus::failed;
}

// Each state is one whole text with and one without the region, so that a translation places
// the region where its language wants it.
QString tunnelTextOf(const WorkbenchState& state, TrayStatus status, const QString& lastError) {
    const auto region = shownRegion(state);
    if (state.loading)
        return QCoreApplication::translate("TrayView", "Loading…");
    switch (status) {
        case TrayStatus::connecting:
            if (state.tunnelChange == TunnelChange::none)
                return region ? QCoreApplication::translate("TrayView",
                                                            "Checking the VPN server (%1)…")
                                    .arg(nameOf(*region))
                              : QCoreApplication::translate("TrayView", "Checking the VPN server…");
            if (state.tunnelChange == TunnelChange::starting)
                return region ? QCoreApplication::translate("TrayView", "Connecting (%1)…")
                                    .arg(nameOf(*region))
                              : QCoreApplication::translate("TrayView", "Connecting…");
            return QCoreApplication::translate("TrayView", "Disconnecting…");
        case TrayStatus::connected:
            return region ? QCoreApplication::translate("TrayView", "Connected (%1)")
                                .arg(nameOf(*region))
                          : QCoreApplication::translate("TrayView", "Connected");
        case TrayStatus::warning:
            return region ? QCoreApplication::translate(
                                "TrayView", "Connected (%1), but the VPN server did not answer")
                                .arg(nameOf(*region))
                          : QCoreApplication::translate(
                                "TrayView", "Connected, but the VPN server did not answer");
        case TrayStatus::failed:
            // The host's reason, often what the core said.
            return QCoreApplication::translate("TrayView", "Disconnected: %1")
                .arg(shownText(lastError));
        case TrayStatus::disconnected:
            break;
    }
    return QCoreApplication::translate("TrayView", "Disconnected");
}

QString toolTipOf(const WorkbenchState& state, TrayStatus status, const QString& lastError) {
    //: Tray icon tool tip: the product's name, then the tunnel's state
    return QCoreApplication::translate("TrayView", "Tamrel — %1")
        .arg(tunnelTextOf(state, status, lastError));
}

}  // namespace

TrayView trayViewOf(const WorkbenchState& state, const RegionNotes& notes) {
    const QString lastError =
        state.desktopStatus.lastError ? state.desktopStatus.lastError->trimmed() : QString();
    TrayView view;
    view.status = statusOf(state, lastError);
    view.toolTip = toolTipOf(state, view.status, lastError);
    const bool idle = !state.loading && !state.busy;
    view.offersDisconnect = state.offersDisconnect();
    //: Tray menu entry: stops the tunnel
    const QString disconnect = QCoreApplication::translate("TrayView", "Disconnect");
    //: Tray menu entry: gives up a start the host is still waiting for
    const QString cancel = QCoreApplication::translate("TrayView", "Cancel connecting");
    //: Tray menu entry: starts the tunnel
    const QString connect = QCoreApplication::translate("TrayView", "Connect");
    view.tunnelActionText = state.isRunning()          ? disconnect
                            : state.tunnelStartWaiting ? cancel
                                                       : connect;
    // Like the window: connecting needs an account, stopping a route that runs does not, and a
    // start the host is still waiting for can be ended.
    view.tunnelActionEnabled =
        (idle && (state.isRunning() || state.session.has_value())) || state.tunnelStartWaiting;
    if (state.isRunning())
        view.tunnelCheckNote = tunnelRoundTripNote(state.tunnelCheck).value_or(QString());
    if (const auto selected = shownRegionIndex(state)) {
        const qsizetype listed = std::min(state.regions.size(), kTrayRegionsListed);
        for (qsizetype i = 0; i < listed; ++i) {
            view.regions << itemOf(state, notes, i, i == *selected);
        }
        if (*selected >= listed) {
            view.regions << itemOf(state, notes, *selected, true);
        }
        view.moreRegions = state.regions.size() > view.regions.size();
    }
    // The region of a running tunnel stays until it is disconnected.
    view.regionsEnabled = idle && !view.regions.isEmpty() && !state.isRunning();
    return view;
}

}  // namespace tamrel::ui
