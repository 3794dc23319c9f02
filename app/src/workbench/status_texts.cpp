#include "workbench/status_texts.h"

#include <QStringList>

#include "foundation/errors.h"

namespace tamrel {

QString signedInMessage(const AccountSession& session) {
    if (session.isAdmin())
        return QStringLiteral("Signed in as admin.");
    return QStringLiteral("Signed in as %1.").arg(session.user.email);
}

namespace {

// A reason given by an error, as the end of a sentence of ours.
QString asClause(const QString& reason) {
    const QString text = reason.trimmed();
    return text.endsWith(u'.') ? text.chopped(1) : text;
}

QString whitelistNotLoadedSentence(const QString& reason) {
    return QStringLiteral("The whitelist could not be loaded: %1.").arg(asClause(reason));
}

}  // namespace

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
                           const DesktopSessionStatus& status, bool withWhitelist) {
    if (status.isRunning) {
        if (!session) {
            return QStringLiteral(
                "A VPN route is still active. Sign in to refresh access or disconnect it.");
        }
        if (!withWhitelist) {
            return QStringLiteral(
                       "Connected as %1 without a whitelist, so no app is routed through the VPN "
                       "yet. Disconnect and connect again to retry loading it.")
                .arg(session->user.email);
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

QString connectOutcomeMessage(const DesktopSessionStatus& status, bool withWhitelist,
                              const std::optional<QString>& whitelistFailure) {
    if (!status.isRunning)
        return status.lastError.value_or(QStringLiteral("Xray did not stay running."));
    if (!withWhitelist) {
        QString text = QStringLiteral(
            "Connected without a whitelist, so no app is routed through the VPN yet. Disconnect "
            "and connect again to retry loading it.");
        if (whitelistFailure)
            text += u' ' + whitelistNotLoadedSentence(*whitelistFailure);
        return text;
    }
    QString text = QStringLiteral("Connected. Managed apps are routed through VPN.");
    if (const auto recommendation = restartRecommendationMessage(status))
        text += u' ' + *recommendation;
    return text;
}

QString whitelistRefreshFailedMessage(const QString& reason, bool hadWhitelist) {
    if (hadWhitelist) {
        return QStringLiteral(
                   "The whitelist could not be updated: %1. Tamrel keeps using the one it has.")
            .arg(asClause(reason));
    }
    return whitelistNotLoadedSentence(reason) +
           QStringLiteral(" Tamrel tries again when you connect.");
}

QString disconnectOutcomeMessage(const DesktopSessionStatus& status) {
    if (!status.isRunning)
        return QStringLiteral("Disconnected.");
    return status.lastError.value_or(QStringLiteral("Disconnect is still in progress."));
}

DesktopNotice tunnelEndedNotice(const std::optional<QString>& reason) {
    QString body = QStringLiteral("The VPN connection ended on its own");
    body += reason ? QStringLiteral(": %1.").arg(asClause(*reason)) : QStringLiteral(".");
    body += QStringLiteral(" Apps are no longer routed through the VPN.");
    return {QStringLiteral("Tamrel disconnected"), body};
}

DesktopNotice sessionEndedNotice(const QString& reason) {
    return {QStringLiteral("Signed out of Tamrel"),
            QStringLiteral("%1. Sign in again to connect.").arg(asClause(reason))};
}

DesktopNotice whitelistKeptNotice(const QString& reason) {
    return {QStringLiteral("Whitelist not updated"), whitelistRefreshFailedMessage(reason, true)};
}

std::optional<QString> leftOutRecordsMessage(qsizetype regions, qsizetype users) {
    QStringList sentences;
    const auto add = [&](qsizetype count, const QString& one, const QString& many) {
        if (count == 1) {
            sentences << QStringLiteral("1 %1 could not be read and is not shown.").arg(one);
        } else if (count > 1) {
            sentences << QStringLiteral("%1 %2 could not be read and are not shown.")
                             .arg(count)
                             .arg(many);
        }
    };
    add(regions, QStringLiteral("region"), QStringLiteral("regions"));
    add(users, QStringLiteral("user"), QStringLiteral("users"));
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(u' ');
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
