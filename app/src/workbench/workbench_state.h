#pragma once

// Everything the main screen shows, as one value. Flows replace fields whole; the screen reads
// it after each `VpnWorkbenchState::stateChanged`.

#include <QList>
#include <QString>
#include <optional>

#include "models/account_session.h"
#include "models/vpn_draft.h"
#include "services/xray_desktop_api.h"

namespace tamrel {

struct WorkbenchState {
    explicit WorkbenchState(VpnDraft initialDraft) : draft(std::move(initialDraft)) {}

    VpnDraft draft;
    std::optional<AccountSession> session{};
    DesktopSessionStatus desktopStatus{};
    QList<AccountUser> users{};
    QList<VpnServerOption> regions{};
    bool busy = false;
    bool loading = true;
    QString statusMessage = QStringLiteral("Loading local session...");

    bool isAdmin() const { return session && session->isAdmin(); }
    bool isRunning() const { return desktopStatus.isRunning; }
};

}  // namespace tamrel
