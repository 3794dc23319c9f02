#pragma once

// The encrypted whitelist envelope and its decryption: AES-256-GCM under the key shared with
// the service, additional data "vpn.whitelist.v1", and the SHA-256 of the plaintext, which is
// checked after authentication and doubles as the payload's entity tag.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "foundation/json_text.h"
#include "models/instant.h"
#include "whitelist_distribution/whitelist_acceptance.h"
#include "whitelist_distribution/whitelist_models.h"

namespace tamrel {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
QString sha256Hex(QByteArrayView bytes);

struct EncryptedWhitelistEnvelope {
    // Must be kWhitelistEnvelopeSchemaVersion to decrypt (whitelist_acceptance.h).
    qint64 schemaVersion = kWhitelistEnvelopeSchemaVersion;
    QString algorithm;      // must be "AES-256-GCM" to decrypt
    QString keyId;          // read, never compared
    Instant generatedAt{};  // not authenticated, so it decides nothing
    QString payloadSha256;  // lower-case hexadecimal SHA-256 of the plaintext
    QString nonce;          // standard base64
    QString ciphertext;     // standard base64
    QString tag;            // standard base64, 16 bytes

    // Raises FormatException "Invalid whitelist envelope JSON." for a missing or mistyped
    // member, and the date parser's FormatException for a "generated_at" that is not a date.
    static EncryptedWhitelistEnvelope fromJson(const Json& object);
    // Reads JSON text (UTF-8) straight into the envelope, without a JSON tree: nothing when the
    // text is JSON but not an object, and otherwise the result or the error of
    // fromJson(parseJsonText(text)) for the text whose UTF-8 `utf8` is.
    static std::optional<EncryptedWhitelistEnvelope> fromJsonText(QByteArrayView utf8);
    Json toJson() const;
    bool operator==(const EncryptedWhitelistEnvelope&) const = default;
};

// A payload that authenticated and matched its hash, still as its JSON text.
struct DecryptedWhitelistText {
    QByteArray json;        // UTF-8, without a leading byte order mark
    QString payloadSha256;  // the envelope's, verified against the plaintext
};

class WhitelistCipher {
public:
    // The key as standard base64 of 32 bytes; surrounding blanks are ignored. It is checked
    // when an envelope is decrypted.
    explicit WhitelistCipher(QString sharedKey);

    // Authenticates and decrypts the envelope and verifies the plaintext's hash. Raises
    // WhitelistRefused for an envelope of a schema this version does not read, before anything
    // else is looked at; CipherAuthenticationException when the tag does not authenticate (no
    // plaintext is used); FormatException for everything malformed; and the payload reader's
    // errors.
    WhitelistPayload decryptEnvelope(const EncryptedWhitelistEnvelope& envelope) const;

    // The envelope in JSON text (UTF-8) to its payload's text: the result, or the error, of
    // EncryptedWhitelistEnvelope::fromJsonText and then of decryptEnvelope up to the reading of
    // the payload (readDecryptedWhitelistPayload); nothing when the text is JSON but not an
    // object. The base64 members of plain JSON are decoded where they stand in the text.
    std::optional<DecryptedWhitelistText> decryptEnvelopeText(QByteArrayView utf8) const;

private:
    QString sharedKey_;
};

// Reads the payload text of decryptEnvelopeText as decryptEnvelope reads its payload, with the
// same errors.
WhitelistPayload readDecryptedWhitelistPayload(QByteArrayView json);

}  // namespace tamrel
