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
    std::optional<Instant> generatedAt{};  // of its envelope; none for one stored without it
};

enum class WhitelistOffer {
    newer,    // adopt it
    current,  // the one held
};

// What an offered whitelist, of an envelope dated `generatedAt` and with `payloadSha256`, is to
// the held one. Raises WhitelistRefused for one dated before the held one, or dated the same
// with another payload. Without a held date every offer is newer.
WhitelistOffer judgeWhitelistOffer(const HeldWhitelist& held, Instant generatedAt,
                                   const QString& payloadSha256);

}  // namespace tamrel
