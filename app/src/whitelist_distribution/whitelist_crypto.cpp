#include "whitelist_distribution/whitelist_crypto.h"

#include <openssl/sha.h>

#include <QByteArray>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "errors.h"
#include "services/aes_gcm.h"
#include "whitelist_distribution/whitelist_json_events.h"
#include "whitelist_distribution/whitelist_json_scan.h"

namespace tamrel {
namespace {

constexpr QByteArrayView kAdditionalData = "vpn.whitelist.v1";

// The value of a Latin-1 character in the standard base64 alphabet, or -1.
constexpr std::array<qint8, 256> kBase64Values = [] {
    std::array<qint8, 256> values{};
    values.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (qint8 i = 0; i < 64; ++i) {
        values[static_cast<size_t>(alphabet[i])] = i;
    }
    return values;
}();

qint32 base64Value(char16_t c) {
    return c < 256 ? kBase64Values[c] : -1;
}

// Standard base64 (RFC 4648, section 4) with its padding and nothing else: no blanks, no
// URL-safe letters, no missing padding. Written out rather than Qt's decoder, which is lenient
// about padding and several times slower on a large whitelist.
std::optional<QByteArray> decodeStrictBase64(QStringView text) {
    const qsizetype length = text.size();
    if (length % 4 != 0) {
        return std::nullopt;
    }
    if (length == 0) {
        return QByteArray();
    }
    qsizetype padding = 0;
    while (padding < 2 && text[length - 1 - padding] == u'=') {
        ++padding;
    }
    QByteArray bytes(length / 4 * 3, Qt::Uninitialized);
    char* out = bytes.data();
    const char16_t* in = text.utf16();
    // Every group but the last is four letters of the alphabet: one test for all four.
    const qsizetype lastGroup = length - 4;
    for (qsizetype i = 0; i < lastGroup; i += 4, out += 3) {
        const qint32 a = base64Value(in[i]);
        const qint32 b = base64Value(in[i + 1]);
        const qint32 c = base64Value(in[i + 2]);
        const qint32 d = base64Value(in[i + 3]);
        if ((a | b | c | d) < 0) {
            return std::nullopt;
        }
        const auto group = static_cast<quint32>(a << 18 | b << 12 | c << 6 | d);
        out[0] = static_cast<char>(group >> 16);
        out[1] = static_cast<char>(group >> 8);
        out[2] = static_cast<char>(group);
    }
    quint32 group = 0;
    for (qsizetype i = lastGroup; i < length; ++i) {
        qint32 value = base64Value(in[i]);
        if (value < 0) {
            if (i < length - padding) {
                return std::nullopt;  // not in the alphabet, or '=' before the end
            }
            value = 0;
        }
        group = group << 6 | static_cast<quint32>(value);
    }
    out[0] = static_cast<char>(group >> 16);
    out[1] = static_cast<char>(group >> 8);
    out[2] = static_cast<char>(group);
    bytes.truncate(bytes.size() - padding);
    return bytes;
}

// Whether every byte is below 0x80: such text is UTF-8 without a further look.
bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint64_t any = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; p != end; ++p) {
        any |= static_cast<unsigned char>(*p);
    }
    return (any & 0x8080808080808080) == 0;
}

QByteArray decodeEnvelopeField(const QString& text, const char* field) {
    std::optional<QByteArray> bytes = decodeStrictBase64(text);
    if (!bytes) {
        throw FormatException(
            QStringLiteral("The whitelist envelope's %1 is not valid base64.").arg(field));
    }
    return std::move(*bytes);
}

// The envelope's members as either reader found them: nothing for a member that is absent or of
// another type.
struct EnvelopeMembers {
    std::optional<qint64> schemaVersion;
    std::optional<QString> algorithm;
    std::optional<QString> keyId;
    std::optional<QString> generatedAt;
    std::optional<QString> payloadSha256;
    std::optional<QString> nonce;
    std::optional<QString> ciphertext;
    std::optional<QString> tag;
};

// The checks of both readers.
EncryptedWhitelistEnvelope envelopeFromMembers(EnvelopeMembers members) {
    if (!members.schemaVersion || !members.algorithm || !members.keyId || !members.generatedAt ||
        !members.payloadSha256 || !members.nonce || !members.ciphertext || !members.tag) {
        throw FormatException(QStringLiteral("Invalid whitelist envelope JSON."));
    }
    EncryptedWhitelistEnvelope envelope;
    envelope.schemaVersion = *members.schemaVersion;
    envelope.algorithm = std::move(*members.algorithm);
    envelope.keyId = std::move(*members.keyId);
    envelope.generatedAt = parseIso8601Instant(*members.generatedAt);
    envelope.payloadSha256 = std::move(*members.payloadSha256);
    envelope.nonce = std::move(*members.nonce);
    envelope.ciphertext = std::move(*members.ciphertext);
    envelope.tag = std::move(*members.tag);
    return envelope;
}

using TextMember = std::optional<QString> EnvelopeMembers::*;

// The text member named `name`; nullptr for "schema_version" and for members that are not read.
TextMember envelopeTextMember(std::string_view name) {
    constexpr std::pair<std::string_view, TextMember> kTexts[] = {
        {"algorithm", &EnvelopeMembers::algorithm},
        {"key_id", &EnvelopeMembers::keyId},
        {"generated_at", &EnvelopeMembers::generatedAt},
        {"payload_sha256", &EnvelopeMembers::payloadSha256},
        {"nonce", &EnvelopeMembers::nonce},
        {"ciphertext", &EnvelopeMembers::ciphertext},
        {"tag", &EnvelopeMembers::tag},
    };
    for (const auto& [key, member] : kTexts) {
        if (name == key) {
            return member;
        }
    }
    return nullptr;
}

// The envelope from SAX events: the members of the top-level object, the last one counting when
// a member repeats (as in the tree); everything nested is only parsed.
class EnvelopeEvents : public whitelist_json::JsonEvents<EnvelopeEvents> {
public:
    using Scalar = whitelist_json::Scalar;

    bool value(const Scalar& scalar) {
        if (depth_ == 0) {
            isObject = false;
        } else if (depth_ == 1 && isObject) {
            setMember(scalar);
        }
        return true;
    }

    bool key(std::string& name) {
        if (depth_ == 1) {
            member_ = memberNamed(name);
        }
        return true;
    }

    bool open(bool isArray) {
        if (depth_ == 0) {
            isObject = !isArray;
        } else if (depth_ == 1 && isObject) {
            setMember(Scalar{});
        }
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        return true;
    }

    bool isObject = false;
    EnvelopeMembers members;

private:
    TextMember memberNamed(const std::string& name) {
        isSchemaVersion_ = name == "schema_version";
        return envelopeTextMember(name);
    }

    void setMember(const Scalar& scalar) {
        if (isSchemaVersion_) {
            members.schemaVersion = scalar.kind == Scalar::Kind::integer
                                        ? std::optional<qint64>(scalar.integer)
                                        : std::nullopt;
        } else if (member_ != nullptr) {
            members.*member_ = scalar.kind == Scalar::Kind::text
                                   ? std::optional(QString::fromStdString(*scalar.text))
                                   : std::nullopt;
        }
    }

    int depth_ = 0;
    bool isSchemaVersion_ = false;
    TextMember member_ = nullptr;
};

}  // namespace

namespace whitelist_json {

std::optional<EncryptedWhitelistEnvelope> scanEnvelope(QByteArrayView utf8) {
    JsonScanner scan(utf8);
    EnvelopeMembers members;
    if (!scan.take('{')) {
        return std::nullopt;
    }
    if (!scan.take('}')) {
        do {
            std::string_view name;
            ScannedValue value;
            if (!scan.text(name) || !scan.take(':') || !scan.scalar(value)) {
                return std::nullopt;
            }
            // The last of a repeated member counts.
            if (name == "schema_version") {
                members.schemaVersion = value.kind == ScannedValue::Kind::integer
                                            ? std::optional(value.integer)
                                            : std::nullopt;
            } else if (const TextMember member = envelopeTextMember(name)) {
                members.*member =
                    value.kind == ScannedValue::Kind::text
                        ? std::optional(QString::fromUtf8(
                              value.text.data(), static_cast<qsizetype>(value.text.size())))
                        : std::nullopt;
            }
        } while (scan.take(','));
        if (!scan.take('}')) {
            return std::nullopt;
        }
    }
    if (!scan.atEnd()) {
        return std::nullopt;
    }
    return envelopeFromMembers(std::move(members));
}

}  // namespace whitelist_json

QString sha256Hex(QByteArrayView bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<size_t>(bytes.size()),
           digest);
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

EncryptedWhitelistEnvelope EncryptedWhitelistEnvelope::fromJson(const Json& object) {
    return envelopeFromMembers(
        {whitelistJsonInteger(object, "schema_version"), whitelistJsonText(object, "algorithm"),
         whitelistJsonText(object, "key_id"), whitelistJsonText(object, "generated_at"),
         whitelistJsonText(object, "payload_sha256"), whitelistJsonText(object, "nonce"),
         whitelistJsonText(object, "ciphertext"), whitelistJsonText(object, "tag")});
}

std::optional<EncryptedWhitelistEnvelope> EncryptedWhitelistEnvelope::fromJsonText(
    QByteArrayView utf8) {
    if (std::optional<EncryptedWhitelistEnvelope> envelope = whitelist_json::scanEnvelope(utf8)) {
        return envelope;
    }
    EnvelopeEvents events;
    if (!whitelist_json::readJsonEvents(utf8, events)) {
        // Not JSON: the tree reader raises the parser's error. (Text that is not UTF-8 may
        // turn into JSON on the way, and is then read as the tree reader reads it.)
        const Json object = parseJsonText(whitelist_json::textOfUtf8(utf8));
        return object.is_object() ? std::optional(fromJson(object)) : std::nullopt;
    }
    if (!events.isObject) {
        return std::nullopt;
    }
    return envelopeFromMembers(std::move(events.members));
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

    // Strict: a truncated or otherwise malformed sequence anywhere is an error. Only the check
    // counts: the payload is read from the bytes.
    if (!isAscii(plaintext)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString text = decoder.decode(plaintext);
        if (decoder.hasError()) {
            throw FormatException(QStringLiteral("The whitelist payload is not valid UTF-8 text."));
        }
    }
    // The decoder drops a leading byte order mark, so the text parsed never had it.
    QByteArrayView json = plaintext;
    if (json.startsWith("\xEF\xBB\xBF")) {
        json = json.sliced(3);
    }
    std::optional<WhitelistPayload> payload = WhitelistPayload::fromJsonText(json);
    if (!payload) {
        throw FormatException(QStringLiteral("Whitelist payload is not valid JSON."));
    }
    return std::move(*payload);
}

}  // namespace tamrel
