/*
 * Decides whether an offered whitelist may replace the held one, by its schema versions, its date
 * and its payload hash. A refusal is a thrown WhitelistRefused with a translated message; a plain
 * return means the check passed. Nothing here stores or changes a whitelist.
 */
#include "whitelist_distribution/whitelist_acceptance.h"

#include <QCoreApplication>

namespace tamrel {
namespace {

// `refusal` names the part read and has its schema version for %1.
void requireSchema(qint64 schemaVersion, qint64 readable, const char* refusal) {
    // Only the exact version passes, so a lower number is refused like a higher one.
    if (schemaVersion != readable) {
        throw WhitelistRefused(
            QCoreApplication::translate("WhitelistAcceptance", refusal).arg(schemaVersion));
    }
}

}  // namespace

void requireReadableEnvelopeSchema(qint64 schemaVersion) {
    // The macro only marks the literal for translation; requireSchema() looks it up when it
    // throws, in the language then in use.
    requireSchema(schemaVersion, kWhitelistEnvelopeSchemaVersion,
                  //: %1 is the number of the format the service sent.
                  QT_TRANSLATE_NOOP("WhitelistAcceptance",
                                    "The service sent a whitelist in a format this version of "
                                    "Tamrel does not read (envelope schema version %1)."));
}

void requireReadablePayloadSchema(qint64 schemaVersion) {
    requireSchema(schemaVersion, kWhitelistPayloadSchemaVersion,
                  //: %1 is the number of the format the service sent.
                  QT_TRANSLATE_NOOP("WhitelistAcceptance",
                                    "The service sent a whitelist in a format this version of "
                                    "Tamrel does not read (payload schema version %1)."));
}

bool isHeldWhitelist(const HeldWhitelist& held, const QString& payloadSha256) {
    // Only the held hash is trimmed, so the caller passes the offered one without surrounding
    // spaces.
    return held.generatedAt && payloadSha256 == held.payloadSha256.trimmed();
}

void requireNoOlderThanHeld(const HeldWhitelist& held, Instant generatedAt,
                            const QString& payloadSha256) {
    // With a held date of 10:00, an offer of 10:05 returns here whatever its hash, 09:55 is
    // refused below, and 10:00 passes only with the same hash.
    if (!held.generatedAt || generatedAt > *held.generatedAt) {
        return;
    }
    if (generatedAt < *held.generatedAt) {
        throw WhitelistRefused(QCoreApplication::translate(
            "WhitelistAcceptance", "The service offered an older whitelist than the one in use."));
    }
    if (payloadSha256 != held.payloadSha256.trimmed()) {
        throw WhitelistRefused(QCoreApplication::translate(
            "WhitelistAcceptance",
            "The service offered another whitelist of the same date as the one in use."));
    }
}

}  // namespace tamrel
