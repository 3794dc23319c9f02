#pragma once

// What the check through the tunnel says on the status line, beside the tunnel control, in the
// tray's menu and in the desktop's notice.

#include <QString>
#include <optional>

#include "services/desktop_notifications/desktop_notifications.h"
#include "workbench/tunnel_check_phase.h"

namespace tamrel {

// "Checking the VPN server...": the status line while a check runs.
QString tunnelCheckingMessage();

// The status line of a running tunnel as its check left it: while one runs, and once the server
// did not answer; nothing where the connected text stands (it answered, or none ran).
std::optional<QString> tunnelCheckStatusMessage(const TunnelCheckPhase& phase);

// "VPN server answered in 84 ms", the number in the default locale's form, once the latest
// check was answered; nothing otherwise.
std::optional<QString> tunnelRoundTripNote(const TunnelCheckPhase& phase);

// The notice that the VPN server did not answer for `reason`, while the tunnel stays up.
DesktopNotice tunnelNotAnsweringNotice(const QString& reason);

}  // namespace tamrel
