#include "whitelist_distribution/whitelist_crypto.h"

#include <openssl/sha.h>

#include <QByteArray>
#include <QStringDecoder>
#include <array>
#include <optional>
#include <utility>

#include "errors.h"
#include "services/aes_gcm.h"

namespace tamrel {
namespace {

constexpr QByteArrayView kAdditionalData = "vpn.whitelist.v1";

// The value of a character of the standard base64 alphabet, or -1.
constexpr std::array<qint8, 128> kBase64Values = [] {
    std::array<qint8, 128> values{};
    values.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (qint8 i = 0; i < 64; ++i) {
        values[static_cast<size_t>(alphabet[i])] = i;
    }
    return values;
}();

// Standard base64 (RFC 4648, section 4) with its padding and nothing else: no blanks, no
// URL-safe letters, no missing padding. Written out rather than Qt's decoder, which is lenient
// about padding and several times slower on a large whitelist.
std::optional<QByteArray> decodeStrictBase64(QStringView text) {
    const qsizetype length = text.size();
    if (length % 4 != 0) {
        return std::nullopt;
    }
    qsizetype padding = 0;
    while (padding < 2 && padding < length && text[length - 1 - padding] == u'=') {
        ++padding;
    }
    QByteArray bytes(length / 4 * 3, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < length; i += 4) {
        quint32 group = 0;
        for (qsizetype j = 0; j < 4; ++j) {
            const char16_t c = text[i + j].unicode();
            qint8 value = c < 128 ? kBase64Values[c] : qint8{-1};
            if (value < 0) {
                if (i + j < length - padding) {
                    return std::nullopt;  // not in the alphabet, or '=' before the end
                }
                value = 0;
            }
            group = group << 6 | static_cast<quint32>(value);
        }
        *out++ = static_cast<char>(group >> 16);
        *out++ = static_cast<char>(group >> 8);
        *out++ = static_cast<char>(group);
    }
    bytes.truncate(bytes.size() - padding);
    return bytes;
}

QByteArray decodeEnvelopeField(const QString& text, const char* field) {
    std::optional<QByteArray> bytes = decodeStrictBase64(text);
    if (!bytes) {
        throw FormatException(
            QStringLiteral("The whitelist envelope's %1 is not valid base64.").arg(field));
    }
    return std::move(*bytes);
}

}  // namespace

QString sha256Hex(QByteArrayView bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<size_t>(bytes.size()),
           digest);
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

EncryptedWhitelistEnvelope EncryptedWhitelistEnvelope::fromJson(const Json& object) {
    const std::optional<qint64> schemaVersion = whitelistJsonInteger(object, "schema_version");
    std::optional<QString> algorithm = whitelistJsonText(object, "algorithm");
    std::optional<QString> keyId = whitelistJsonText(object, "key_id");
    const std::optional<QString> generatedAt = whitelistJsonText(object, "generated_at");
    std::optional<QString> payloadSha256 = whitelistJsonText(object, "payload_sha256");
    std::optional<QString> nonce = whitelistJsonText(object, "nonce");
    std::optional<QString> ciphertext = whitelistJsonText(object, "ciphertext");
    std::optional<QString> tag = whitelistJsonText(object, "tag");
    if (!schemaVersion || !algorithm || !keyId || !generatedAt || !payloadSha256 || !nonce ||
        !ciphertext || !tag) {
        throw FormatException(QStringLiteral("Invalid whitelist envelope JSON."));
    }

    EncryptedWhitelistEnvelope envelope;
    envelope.schemaVersion = *schemaVersion;
    envelope.algorithm = std::move(*algorithm);
    envelope.keyId = std::move(*keyId);
    envelope.generatedAt = parseIso8601Instant(*generatedAt);
    envelope.payloadSha256 = std::move(*payloadSha256);
    envelope.nonce = std::move(*nonce);
    envelope.ciphertext = std::move(*ciphertext);
    envelope.tag = std::move(*tag);
    return envelope;
}

Json EncryptedWhitelistEnvelope::toJson() const {
    Json json = Json::object();
    json["schema_version"] = schemaVersion;
    json["algorithm"] = algorithm.toStdString();
    json["key_id"] = keyId.toStdString();
    json["generated_at"] = formatIso8601Utc(generatedAt).toStdString();
    json["payload_sha256"] = payloadSha256.toStdString();
    json["nonce"] = nonce.toStdString();
    json["ciphertext"] = ciphertext.toStdString();
    json["tag"] = tag.toStdString();
    return json;
}

WhitelistCipher::WhitelistCipher(QString sharedKey) : sharedKey_(std::move(sharedKey)) {}

QByteArray WhitelistCipher::secretKeyFromBase64() const {
    std::optional<QByteArray> key = decodeStrictBase64(sharedKey_.trimmed());
    if (!key || key->size() != kAesGcmKeyBytes) {
        throw FormatException(
            QStringLiteral("Whitelist shared key must be exactly 32 bytes after base64 decode."));
    }
    return std::move(*key);
}

WhitelistPayload WhitelistCipher::decryptEnvelope(
    const EncryptedWhitelistEnvelope& envelope) const {
    if (envelope.algorithm != QLatin1String("AES-256-GCM")) {
        throw FormatException(QStringLiteral("Unsupported whitelist algorithm: ") +
                              envelope.algorithm);
    }
    const QByteArray key = secretKeyFromBase64();
    const QByteArray ciphertext = decodeEnvelopeField(envelope.ciphertext, "ciphertext");
    const QByteArray nonce = decodeEnvelopeField(envelope.nonce, "nonce");
    const QByteArray tag = decodeEnvelopeField(envelope.tag, "tag");
    // GCM takes nonces of any length but not an empty one; nothing can authenticate under it.
    if (nonce.isEmpty()) {
        throw CipherAuthenticationException(
            QStringLiteral("The encrypted data failed authentication."));
    }

    const QByteArray plaintext =
        aesGcmDecrypt(key, nonce, kAdditionalData.toByteArray(), ciphertext, tag);
    if (sha256Hex(plaintext) != envelope.payloadSha256) {
        throw FormatException(QStringLiteral("Whitelist payload hash mismatch."));
    }

    // Strict: a truncated or otherwise malformed sequence anywhere is an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(plaintext);
    if (decoder.hasError()) {
        throw FormatException(QStringLiteral("The whitelist payload is not valid UTF-8 text."));
    }
    const Json object = parseJsonText(text);
    if (!object.is_object()) {
        throw FormatException(QStringLiteral("Whitelist payload is not valid JSON."));
    }
    return WhitelistPayload::fromJson(object);
}

}  // namespace tamrel
