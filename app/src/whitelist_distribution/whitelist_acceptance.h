#pragma once

// Which authentic whitelist the client adopts: one in a format this version reads, and never one
// older than the whitelist in use. A stale copy served after a newer one (a cache, a restored
// backup of the service) would otherwise quietly take rules back.

#include <QString>
#include <QtGlobal>
#include <optional>

#include "foundation/errors.h"
#include "models/instant.h"

namespace tamrel {

// The "schema_version" of the envelope and of its payload that this version reads.
inline constexpr qint64 kWhitelistEnvelopeSchemaVersion = 1;
inline constexpr qint64 kWhitelistPayloadSchemaVersion = 1;

// An authentic whitelist that is not adopted; the one in use stays.
class WhitelistRefused : public TamrelException {
public:
    using TamrelException::TamrelException;
};

// Raise WhitelistRefused for a version other than the one this version reads.
void requireReadableEnvelopeSchema(qint64 schemaVersion);
void requireReadablePayloadSchema(qint64 schemaVersion);

// The whitelist in use, as far as the choice of a newer one needs it.
struct HeldWhitelist {
    QString payloadSha256{};               // "" when none is held
    std::optional<Instant> generatedAt{};  // of its payload; none for one stored without it
};

// Whether an offer whose verified "payload_sha256" is `payloadSha256` is the whitelist held, so
// that its payload need not be read. Never for one held without a date: the same payload offered
// again is adopted for the date it brings.
bool isHeldWhitelist(const HeldWhitelist& held, const QString& payloadSha256);

// Raises WhitelistRefused for an offered payload dated `generatedAt` before the held one, or
// dated the same with another payload. The date is the payload's own "generated_at": the
// envelope's is outside the authentication, and anyone who can serve an old envelope can put a
// fresh date on it. Without a held date every offer passes.
void requireNoOlderThanHeld(const HeldWhitelist& held, Instant generatedAt,
                            const QString& payloadSha256);

}  // namespace tamrel
