#pragma once

// One of each fake service, all writing to one journal, plus scripted dialogs: what a workbench
// (controller, screen or whole app) is built on in the tests. The settings store starts at the
// all-defaults record.

#include "models/vpn_draft.h"
#include "support/workbench_fakes.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::test {

inline const VpnDraftDefaults kWorkbenchDefaults{
    QStringLiteral("vpn.example"), QStringLiteral("sni.example"), QStringLiteral("old.example"),
    QStringLiteral("first.example"), QStringLiteral("second.example")};

struct FakeServices {
    // Declared first: every fake below writes to it.
    Journal journal;
    FakeAccountApi api{journal};
    FakeSettingsStore settings{journal, defaultDraft()};
    FakeSessionStore sessions{journal};
    FakeWhitelistService whitelist{journal};
    FakeDesktopApi desktop{journal};
    FakeNotifications notifications;
    FakeLatencyProbe latencyProbe;
    FakeTunnelProbe tunnelProbe;
    FakeConnectivityEvents connectivityEvents;
    FakeSessionAutostart autostart;
    ScriptedDialogs dialogs;

    FakeServices() = default;
    // A copy's fakes would still write to the original's journal.
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    static VpnDraft defaultDraft() { return VpnDraft(kWorkbenchDefaults); }

    WorkbenchServices services() {
        return WorkbenchServices{settings,     sessions,    api,
                                 whitelist,    desktop,     notifications,
                                 latencyProbe, tunnelProbe, connectivityEvents};
    }
};

}  // namespace tamrel::test
