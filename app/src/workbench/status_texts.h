#pragma once

// The texts the controller puts on the status line, in the message bar and in the desktop's
// notices, made from what it knows of the account and the tunnel.

#include <QString>
#include <exception>
#include <optional>

#include "models/account_session.h"
#include "services/desktop_notifications/desktop_notifications.h"
#include "services/xray_desktop_api.h"

namespace tamrel {

// "Signed in as …." for a signed-in account (administrators are not named).
QString signedInMessage(const AccountSession& session);

// "Reopen … if it was already open before you connected." for the apps a running tunnel
// lists, or nothing.
std::optional<QString> restartRecommendationMessage(const DesktopSessionStatus& status);

// The status line for the account and the tunnel as they stand. `withWhitelist`: whether a
// running tunnel was started with whitelist rules; without any (no whitelist, or one that holds
// no rule) it routes nothing through the VPN.
QString buildStatusMessage(const std::optional<AccountSession>& session,
                           const DesktopSessionStatus& status, bool withWhitelist = true);

// The status line once a connect has answered with `status`; `withWhitelist` as above, and
// `whitelistFailure` why the whitelist could not be loaded just before, if it could not.
QString connectOutcomeMessage(const DesktopSessionStatus& status, bool withWhitelist,
                              const std::optional<QString>& whitelistFailure);

// The status line after a whitelist refresh failed for `reason`; `hadWhitelist`: whether a
// stored whitelist with rules stays in use.
QString whitelistRefreshFailedMessage(const QString& reason, bool hadWhitelist);

// The status line once a disconnect has answered with `status`.
QString disconnectOutcomeMessage(const DesktopSessionStatus& status);

// The notice that the tunnel stopped without being asked to, with the host's `reason` if it
// gave one.
DesktopNotice tunnelEndedNotice(const std::optional<QString>& reason);

// The notice that a background refresh signed the user out; `reason` is the service's message.
DesktopNotice sessionEndedNotice(const QString& reason);

// The notice that the whitelist could not be updated for `reason` and the stored one stays in
// use.
DesktopNotice whitelistKeptNotice(const QString& reason);

// "2 regions could not be read and are not shown." and the same of users, for the records that
// the lists received left out; nothing when they left out none.
std::optional<QString> leftOutRecordsMessage(qsizetype regions, qsizetype users);

// The text shown for an error: a channel error's message (or its code), otherwise the error's
// own message.
QString describeError(const std::exception_ptr& error);

}  // namespace tamrel
