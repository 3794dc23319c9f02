#include "workbench/status_texts.h"

#include <QCoreApplication>
#include <QStringList>

#include "foundation/errors.h"

namespace tamrel {

QString signedInMessage(const AccountSession& session) {
    if (session.isAdmin())
        return QCoreApplication::translate("StatusTexts", "Signed in as admin.");
    return QCoreApplication::translate("StatusTexts", "Signed in as %1.").arg(session.user.email);
}

namespace {

// A reason given by an error, as the end of a sentence of ours.
QString asClause(const QString& reason) {
    // Removes the white space around the reason and one final full stop, since the callers add
    // their own: " Timed out. " becomes "Timed out". An empty reason stays empty.
    const QString text = reason.trimmed();
    return text.endsWith(u'.') ? text.chopped(1) : text;
}

QString whitelistNotLoadedSentence(const QString& reason) {
    //: %1 is the reason, as the end of the sentence.
    return QCoreApplication::translate("StatusTexts", "The whitelist could not be loaded: %1.")
        .arg(asClause(reason));
}

}  // namespace

std::optional<QString> restartRecommendationMessage(const DesktopSessionStatus& status) {
    const QStringList& names = status.restartRecommendedAppNames;
    if (!status.isRunning || names.isEmpty())
        return std::nullopt;
    QString joined = names.last();
    if (names.size() > 1) {
        //: Between the names of apps in a list, except before the last: the comma of "A, B and C".
        const QString comma = QCoreApplication::translate("StatusTexts", ", ");
        //: All the apps but the last (%1), then the last one (%2): "A, B and C".
        joined = QCoreApplication::translate("StatusTexts", "%1 and %2")
                     .arg(names.first(names.size() - 1).join(comma), names.last());
    }
    //: %1 names one app, or several: "Firefox", "Firefox and Telegram".
    return QCoreApplication::translate("StatusTexts",
                                       "Reopen %1 if it was already open before you connected.")
        .arg(joined);
}

QString buildStatusMessage(const std::optional<AccountSession>& session,
                           const DesktopSessionStatus& status, bool withWhitelist) {
    if (status.isRunning) {
        if (!session) {
            return QCoreApplication::translate(
                "StatusTexts",
                "A VPN route is still active. Sign in to refresh access or disconnect it.");
        }
        if (!withWhitelist) {
            return QCoreApplication::translate(
                       "StatusTexts",
                       "Connected as %1 without a whitelist, so no app is routed through the VPN "
                       "yet. Disconnect and connect again to retry loading it.")
                .arg(session->user.email);
        }
        QString text = QCoreApplication::translate(
                           "StatusTexts",
                           "Connected as %1. Tamrel is routing managed apps through the VPN path.")
                           .arg(session->user.email);
        if (const auto recommendation = restartRecommendationMessage(status)) {
            text += u' ' + *recommendation;
        }
        return text;
    }
    if (!session)
        return QCoreApplication::translate("StatusTexts", "Sign in to connect.");
    return signedInMessage(*session);
}

QString connectOutcomeMessage(const DesktopSessionStatus& status, bool withWhitelist,
                              const std::optional<QString>& whitelistFailure) {
    if (!status.isRunning)
        return status.lastError.value_or(
            QCoreApplication::translate("StatusTexts", "Xray did not stay running."));
    if (!withWhitelist) {
        QString text = QCoreApplication::translate(
            "StatusTexts",
            "Connected without a whitelist, so no app is routed through the VPN yet. Disconnect "
            "and connect again to retry loading it.");
        if (whitelistFailure)
            text += u' ' + whitelistNotLoadedSentence(*whitelistFailure);
        return text;
    }
    QString text = QCoreApplication::translate("StatusTexts",
                                               "Connected. Managed apps are routed through VPN.");
    if (const auto recommendation = restartRecommendationMessage(status))
        text += u' ' + *recommendation;
    return text;
}

QString whitelistRefreshFailedMessage(const QString& reason, bool hadWhitelist) {
    if (hadWhitelist) {
        //: %1 is the reason, as the end of the sentence.
        return QCoreApplication::translate(
                   "StatusTexts",
                   "The whitelist could not be updated: %1. Tamrel keeps using the one it has.")
            .arg(asClause(reason));
    }
    //: %1 is the sentence that the whitelist could not be loaded, and why.
    return QCoreApplication::translate("StatusTexts", "%1 Tamrel tries again when you connect.")
        .arg(whitelistNotLoadedSentence(reason));
}

QString disconnectOutcomeMessage(const DesktopSessionStatus& status) {
    if (!status.isRunning)
        return QCoreApplication::translate("StatusTexts", "Disconnected.");
    return status.lastError.value_or(
        QCoreApplication::translate("StatusTexts", "Disconnect is still in progress."));
}

DesktopNotice tunnelEndedNotice(const std::optional<QString>& reason) {
    //: %1 is why it ended, as the end of the sentence.
    const QString body =
        reason ? QCoreApplication::translate("StatusTexts",
                                             "The VPN connection ended on its own: %1. Apps are "
                                             "no longer routed through the VPN.")
                     .arg(asClause(*reason))
               : QCoreApplication::translate("StatusTexts",
                                             "The VPN connection ended on its own. Apps are no "
                                             "longer routed through the VPN.");
    //: The title of a desktop notice.
    return {QCoreApplication::translate("StatusTexts", "Tamrel disconnected"), body};
}

DesktopNotice sessionEndedNotice(const QString& reason) {
    //: The title of a desktop notice.
    return {QCoreApplication::translate("StatusTexts", "Signed out of Tamrel"),
            //: %1 is the account service's reason, which ends the first sentence.
            QCoreApplication::translate("StatusTexts", "%1. Sign in again to connect.")
                .arg(asClause(reason))};
}

DesktopNotice whitelistKeptNotice(const QString& reason) {
    //: The title of a desktop notice.
    return {QCoreApplication::translate("StatusTexts", "Whitelist not updated"),
            whitelistRefreshFailedMessage(reason, true)};
}

std::optional<QString> leftOutRecordsMessage(qsizetype regions, qsizetype users) {
    QStringList sentences;
    // The counts are passed as named ints: a cast inside the call hides the text from lupdate.
    if (const int count = static_cast<int>(regions); count > 0) {
        sentences << QCoreApplication::translate(
            "StatusTexts", "%n regions could not be read and are not shown.", nullptr, count);
    }
    if (const int count = static_cast<int>(users); count > 0) {
        sentences << QCoreApplication::translate(
            "StatusTexts", "%n users could not be read and are not shown.", nullptr, count);
    }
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
        return QCoreApplication::translate("StatusTexts", "Something went wrong.");
    }
}

}  // namespace tamrel
