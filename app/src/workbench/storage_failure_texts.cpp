#include "workbench/storage_failure_texts.h"

#include <QCoreApplication>

namespace tamrel {

namespace {

// A region's label comes from the service: quoted, and cut short.
QString quotedLabel(const QString& label) {
    constexpr qsizetype kShownCharacters = 40;
    const QString text = label.simplified();
    return QStringLiteral("“%1”").arg(
        text.size() > kShownCharacters ? text.first(kShownCharacters) + QStringLiteral("…") : text);
}

}  // namespace

std::optional<QString> signOutLeftoversMessage(const SignOutLeftovers& leftovers) {
    // A readable session holds all of the account: that is what to know, and signing out again
    // cleans the rest with it.
    if (leftovers.sessionReadable) {
        return QCoreApplication::translate(
            "StorageFailureTexts",
            "Signed out, but Tamrel could not remove the saved session, so it may sign you in "
            "again at its next start; sign out again then.");
    }
    if (leftovers.settingsUnsaved && leftovers.clientConfigKept) {
        return QCoreApplication::translate(
            "StorageFailureTexts",
            "Signed out, but Tamrel could neither save its settings nor delete xray-client.json, "
            "so the account's connection details stay in preferences.json until the next "
            "successful save and in xray-client.json until the next connect.");
    }
    if (leftovers.settingsUnsaved) {
        return QCoreApplication::translate(
            "StorageFailureTexts",
            "Signed out, but Tamrel could not save its settings, so the account's connection "
            "details stay in preferences.json until the next successful save.");
    }
    if (leftovers.clientConfigKept) {
        return QCoreApplication::translate(
            "StorageFailureTexts",
            "Signed out, but Tamrel could not delete xray-client.json, so the account's "
            "connection details stay in it until the next connect.");
    }
    return std::nullopt;
}

QString sessionNotStoredMessage(const QString& reason) {
    //: %1 is why the session could not be saved: a sentence or two.
    return QCoreApplication::translate(
               "StorageFailureTexts",
               "Tamrel could not save the session, so it signed out again at the service. %1")
        .arg(reason);
}

QString regionNotSavedMessage(const QString& chosen, const QString& kept, const QString& reason) {
    //: %1 and %2 are regions' names in quotation marks; %3 is why the switch could not be saved.
    return QCoreApplication::translate(
               "StorageFailureTexts",
               "Tamrel could not save the switch to %1, so the region stays %2. %3")
        .arg(quotedLabel(chosen), quotedLabel(kept), reason);
}

}  // namespace tamrel
