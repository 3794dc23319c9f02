#include "workbench/status_texts.h"

#include <QStringList>

#include "foundation/errors.h"

namespace tamrel {

QString signedInMessage(const AccountSession& session) {
    if (session.isAdmin())
        return QStringLiteral("Signed in as admin.");
    return QStringLiteral("Signed in as %1.").arg(session.user.email);
}

std::optional<QString> restartRecommendationMessage(const DesktopSessionStatus& status) {
    const QStringList& names = status.restartRecommendedAppNames;
    if (!status.isRunning || names.isEmpty())
        return std::nullopt;
    QString joined = names.last();
    if (names.size() > 1) {
        joined = names.first(names.size() - 1).join(QStringLiteral(", ")) +
                 QStringLiteral(" and ") + names.last();
    }
    return QStringLiteral("Reopen %1 if it was already open before you connected.").arg(joined);
}

QString buildStatusMessage(const std::optional<AccountSession>& session,
                           const DesktopSessionStatus& status) {
    if (status.isRunning) {
        if (!session) {
            return QStringLiteral(
                "A VPN route is still active. Sign in to refresh access or disconnect it.");
        }
        QString text =
            QStringLiteral("Connected as %1. Tamrel is routing managed apps through the VPN path.")
                .arg(session->user.email);
        if (const auto recommendation = restartRecommendationMessage(status)) {
            text += u' ' + *recommendation;
        }
        return text;
    }
    if (!session)
        return QStringLiteral("Sign in to connect.");
    return signedInMessage(*session);
}

QString connectOutcomeMessage(const DesktopSessionStatus& status) {
    if (!status.isRunning)
        return status.lastError.value_or(QStringLiteral("Xray did not stay running."));
    QString text = QStringLiteral("Connected. Managed apps are routed through VPN.");
    if (const auto recommendation = restartRecommendationMessage(status))
        text += u' ' + *recommendation;
    return text;
}

QString disconnectOutcomeMessage(const DesktopSessionStatus& status) {
    if (!status.isRunning)
        return QStringLiteral("Disconnected.");
    return status.lastError.value_or(QStringLiteral("Disconnect is still in progress."));
}

QString describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ChannelCallException& channelError) {
        return channelError.message().isEmpty() ? channelError.code() : channelError.message();
    } catch (const TamrelException& known) {
        return known.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

}  // namespace tamrel
