#include "whitelist_distribution/whitelist_acceptance.h"

namespace tamrel {
namespace {

void requireSchema(qint64 schemaVersion, qint64 readable, const char* part) {
    if (schemaVersion != readable) {
        throw WhitelistRefused(
            QStringLiteral("The service sent a whitelist in a format this version of Tamrel does "
                           "not read (%1 schema version %2).")
                .arg(QLatin1String(part))
                .arg(schemaVersion));
    }
}

}  // namespace

void requireReadableEnvelopeSchema(qint64 schemaVersion) {
    requireSchema(schemaVersion, kWhitelistEnvelopeSchemaVersion, "envelope");
}

void requireReadablePayloadSchema(qint64 schemaVersion) {
    requireSchema(schemaVersion, kWhitelistPayloadSchemaVersion, "payload");
}

bool isHeldWhitelist(const HeldWhitelist& held, const QString& payloadSha256) {
    return held.generatedAt && payloadSha256 == held.payloadSha256.trimmed();
}

void requireNoOlderThanHeld(const HeldWhitelist& held, Instant generatedAt,
                            const QString& payloadSha256) {
    if (!held.generatedAt || generatedAt > *held.generatedAt) {
        return;
    }
    if (generatedAt < *held.generatedAt) {
        throw WhitelistRefused(
            QStringLiteral("The service offered an older whitelist than the one in use."));
    }
    if (payloadSha256 != held.payloadSha256.trimmed()) {
        throw WhitelistRefused(
            QStringLiteral("The service offered another whitelist of the same date as the one in "
                           "use."));
    }
}

}  // namespace tamrel
