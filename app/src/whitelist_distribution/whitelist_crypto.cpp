#include "whitelist_distribution/whitelist_crypto.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "foundation/aes_gcm.h"
#include "foundation/crypto_library.h"
#include "foundation/errors.h"
#include "whitelist_distribution/whitelist_json_events.h"
#include "whitelist_distribution/whitelist_json_scan.h"

namespace tamrel {
namespace {

constexpr QByteArrayView kAdditionalData = "vpn.whitelist.v1";

// The standard base64 alphabet's value of each Latin-1 character, shifted into its place in a
// group of four (the first character's at bit 18, the last's at bit 0); for characters outside
// the alphabet, bit 24, which no valid group sets.
constexpr quint32 kNotBase64 = 1U << 24;
using Base64Table = std::array<quint32, 256>;
constexpr std::array<Base64Table, 4> kBase64Values = [] {
    std::array<Base64Table, 4> tables{};
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t place = 0; place < 4; ++place) {
        tables[place].fill(kNotBase64);
        for (quint32 i = 0; i < 64; ++i) {
            tables[place][static_cast<unsigned char>(alphabet[i])] = i << (18 - 6 * place);
        }
    }
    return tables;
}();

quint32 base64Value(char c, size_t place) {
    return kBase64Values[place][static_cast<unsigned char>(c)];
}

quint32 base64Value(char16_t c, size_t place) {
    return c < 256 ? kBase64Values[place][c] : kNotBase64;
}

// Standard base64 (RFC 4648, section 4) with its padding and nothing else: no blanks, no
// URL-safe letters, no missing padding. Written out rather than Qt's decoder, which is lenient
// about padding and several times slower on a large whitelist. `Unit` is char for UTF-8 text
// (a multi-byte sequence is never in the alphabet) and char16_t for UTF-16.
template <typename Unit>
std::optional<QByteArray> decodeStrictBase64(const Unit* in, qsizetype length) {
    if (length % 4 != 0) {
        return std::nullopt;
    }
    if (length == 0) {
        return QByteArray();
    }
    qsizetype padding = 0;
    while (padding < 2 && in[length - 1 - padding] == '=') {
        ++padding;
    }
    QByteArray bytes(length / 4 * 3, Qt::Uninitialized);
    char* out = bytes.data();
    // Every group but the last is four letters of the alphabet: one test for all four.
    const qsizetype lastGroup = length - 4;
    for (qsizetype i = 0; i < lastGroup; i += 4, out += 3) {
        const quint32 group = base64Value(in[i], 0) | base64Value(in[i + 1], 1) |
                              base64Value(in[i + 2], 2) | base64Value(in[i + 3], 3);
        if ((group & kNotBase64) != 0) {
            return std::nullopt;
        }
        out[0] = static_cast<char>(group >> 16);
        out[1] = static_cast<char>(group >> 8);
        out[2] = static_cast<char>(group);
    }
    quint32 group = 0;
    for (qsizetype i = lastGroup; i < length; ++i) {
        const auto place = static_cast<size_t>(i - lastGroup);
        quint32 value = base64Value(in[i], place);
        if (value == kNotBase64) {
            if (i < length - padding) {
                return std::nullopt;  // not in the alphabet, or '=' before the end
            }
            value = 0;
        }
        group |= value;
    }
    out[0] = static_cast<char>(group >> 16);
    out[1] = static_cast<char>(group >> 8);
    out[2] = static_cast<char>(group);
    bytes.truncate(bytes.size() - padding);
    return bytes;
}

std::optional<QByteArray> decodeStrictBase64(QStringView text) {
    return decodeStrictBase64(text.utf16(), text.size());
}

std::optional<QByteArray> decodeStrictBase64(QByteArrayView text) {
    return decodeStrictBase64(text.data(), text.size());
}

// A base64 member as it stands: in a record's string, or as UTF-8 in the envelope's text.
using Base64Text = std::variant<QStringView, QByteArrayView>;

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

QByteArray decodeEnvelopeField(Base64Text text, const char* field) {
    std::optional<QByteArray> bytes =
        std::visit([](auto view) { return decodeStrictBase64(view); }, text);
    if (!bytes) {
        //: %1 is the name of a member of the whitelist's JSON envelope (ciphertext, nonce, tag).
        throw FormatException(
            QCoreApplication::translate("WhitelistCrypto",
                                        "The whitelist envelope's %1 is not valid base64.")
                .arg(QLatin1String(field)));
    }
    return std::move(*bytes);
}

// The envelope's members as a reader found them: nothing for a member that is absent or of another
// type. `Text` is QString, or std::string_view for the UTF-8 in the text that the quick reader
// leaves where it stands.
template <typename Text>
struct EnvelopeMembersOf {
    std::optional<qint64> schemaVersion;
    std::optional<Text> algorithm;
    std::optional<Text> keyId;
    std::optional<Text> generatedAt;
    std::optional<Text> payloadSha256;
    std::optional<Text> nonce;
    std::optional<Text> ciphertext;
    std::optional<Text> tag;

    bool complete() const {
        return schemaVersion && algorithm && keyId && generatedAt && payloadSha256 && nonce &&
               ciphertext && tag;
    }
};
using EnvelopeMembers = EnvelopeMembersOf<QString>;
using ScannedEnvelopeMembers = EnvelopeMembersOf<std::string_view>;

QString textOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QByteArrayView bytesOf(std::string_view utf8) {
    return {utf8.data(), static_cast<qsizetype>(utf8.size())};
}

FormatException invalidEnvelope() {
    return FormatException(
        QCoreApplication::translate("WhitelistCrypto", "Invalid whitelist envelope JSON."));
}

// The checks of all readers.
EncryptedWhitelistEnvelope envelopeFromMembers(EnvelopeMembers members) {
    if (!members.complete()) {
        throw invalidEnvelope();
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

template <typename Text>
using TextMemberOf = std::optional<Text> EnvelopeMembersOf<Text>::*;
using TextMember = TextMemberOf<QString>;

// The text member named `name`; nullptr for "schema_version" and for members that are not read.
template <typename Text>
TextMemberOf<Text> envelopeTextMember(std::string_view name) {
    using Members = EnvelopeMembersOf<Text>;
    constexpr std::pair<std::string_view, TextMemberOf<Text>> kTexts[] = {
        {"algorithm", &Members::algorithm},
        {"key_id", &Members::keyId},
        {"generated_at", &Members::generatedAt},
        {"payload_sha256", &Members::payloadSha256},
        {"nonce", &Members::nonce},
        {"ciphertext", &Members::ciphertext},
        {"tag", &Members::tag},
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
        return envelopeTextMember<QString>(name);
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

// The envelope's members when `utf8` is a JSON object of the plain form; nothing otherwise.
std::optional<ScannedEnvelopeMembers> scanEnvelopeMembers(QByteArrayView utf8) {
    whitelist_json::JsonScanner scan(utf8);
    ScannedEnvelopeMembers members;
    if (!scan.take('{')) {
        return std::nullopt;
    }
    if (!scan.take('}')) {
        do {
            std::string_view name;
            whitelist_json::ScannedValue value;
            if (!scan.text(name) || !scan.take(':') || !scan.scalar(value)) {
                return std::nullopt;
            }
            // The last of a repeated member counts.
            if (name == "schema_version") {
                members.schemaVersion = value.kind == whitelist_json::ScannedValue::Kind::integer
                                            ? std::optional(value.integer)
                                            : std::nullopt;
            } else if (const auto member = envelopeTextMember<std::string_view>(name)) {
                members.*member = value.kind == whitelist_json::ScannedValue::Kind::text
                                      ? std::optional(value.text)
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
    return members;
}

QByteArray secretKeyFromBase64(const QString& sharedKey) {
    std::optional<QByteArray> key = decodeStrictBase64(QStringView(sharedKey).trimmed());
    if (!key || key->size() != kAesGcmKeyBytes) {
        throw FormatException(QCoreApplication::translate(
            "WhitelistCrypto",
            "Whitelist shared key must be exactly 32 bytes after base64 decode."));
    }
    return std::move(*key);
}

// Everything of decryptEnvelope short of reading the payload, in its order: the schema, the
// algorithm, the key, the base64 members, authentication, the hash and the UTF-8 check. Returns
// the payload text without a leading byte order mark, which the UTF-8 decoder would drop.
QByteArray openEnvelope(const QString& sharedKey, qint64 schemaVersion, QStringView algorithm,
                        QStringView payloadSha256, Base64Text nonceText, Base64Text ciphertextText,
                        Base64Text tagText) {
    // Another schema may seal otherwise (the additional data names the first): said as such.
    requireReadableEnvelopeSchema(schemaVersion);
    if (algorithm != QLatin1String("AES-256-GCM")) {
        //: %1 is the name of the encryption the service named.
        throw FormatException(
            QCoreApplication::translate("WhitelistCrypto", "Unsupported whitelist algorithm: %1")
                .arg(algorithm));
    }
    const QByteArray key = secretKeyFromBase64(sharedKey);
    const QByteArray ciphertext = decodeEnvelopeField(ciphertextText, "ciphertext");
    const QByteArray nonce = decodeEnvelopeField(nonceText, "nonce");
    const QByteArray tag = decodeEnvelopeField(tagText, "tag");
    // GCM takes nonces of any length but not an empty one; nothing can authenticate under it.
    if (nonce.isEmpty()) {
        throw CipherAuthenticationException(QCoreApplication::translate(
            "WhitelistCrypto", "The encrypted data failed authentication."));
    }

    QByteArray plaintext =
        aesGcmDecrypt(key, nonce, kAdditionalData.toByteArray(), ciphertext, tag);
    if (sha256Hex(plaintext) != payloadSha256) {
        throw FormatException(
            QCoreApplication::translate("WhitelistCrypto", "Whitelist payload hash mismatch."));
    }

    // Strict: a truncated or otherwise malformed sequence anywhere is an error. Only the check
    // counts: the payload is read from the bytes.
    if (!isAscii(plaintext)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString text = decoder.decode(plaintext);
        if (decoder.hasError()) {
            throw FormatException(QCoreApplication::translate(
                "WhitelistCrypto", "The whitelist payload is not valid UTF-8 text."));
        }
    }
    if (plaintext.startsWith("\xEF\xBB\xBF")) {
        plaintext.remove(0, 3);
    }
    return plaintext;
}

}  // namespace

namespace whitelist_json {

std::optional<EncryptedWhitelistEnvelope> scanEnvelope(QByteArrayView utf8) {
    const std::optional<ScannedEnvelopeMembers> scanned = scanEnvelopeMembers(utf8);
    if (!scanned) {
        return std::nullopt;
    }
    EnvelopeMembers members;
    members.schemaVersion = scanned->schemaVersion;
    for (const std::string_view name :
         {"algorithm", "key_id", "generated_at", "payload_sha256", "nonce", "ciphertext", "tag"}) {
        if (const std::optional<std::string_view>& text =
                (*scanned).*envelopeTextMember<std::string_view>(name)) {
            members.*envelopeTextMember<QString>(name) = textOf(*text);
        }
    }
    return envelopeFromMembers(std::move(members));
}

}  // namespace whitelist_json

QString sha256Hex(QByteArrayView bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    cryptoLibrary().SHA256(reinterpret_cast<const unsigned char*>(bytes.data()),
                           static_cast<size_t>(bytes.size()), digest);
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

WhitelistPayload WhitelistCipher::decryptEnvelope(
    const EncryptedWhitelistEnvelope& envelope) const {
    return readDecryptedWhitelistPayload(openEnvelope(
        sharedKey_, envelope.schemaVersion, envelope.algorithm, envelope.payloadSha256,
        QStringView(envelope.nonce), QStringView(envelope.ciphertext), QStringView(envelope.tag)));
}

std::optional<DecryptedWhitelistText> WhitelistCipher::decryptEnvelopeText(
    QByteArrayView utf8) const {
    if (const std::optional<ScannedEnvelopeMembers> members = scanEnvelopeMembers(utf8)) {
        // The checks of envelopeFromMembers, with the base64 members left in the text.
        if (!members->complete()) {
            throw invalidEnvelope();
        }
        // Only checked: a date outside the authentication decides nothing.
        parseIso8601Instant(textOf(*members->generatedAt));
        DecryptedWhitelistText decrypted;
        decrypted.payloadSha256 = textOf(*members->payloadSha256);
        decrypted.json =
            openEnvelope(sharedKey_, *members->schemaVersion, textOf(*members->algorithm),
                         decrypted.payloadSha256, bytesOf(*members->nonce),
                         bytesOf(*members->ciphertext), bytesOf(*members->tag));
        return decrypted;
    }
    const std::optional<EncryptedWhitelistEnvelope> envelope =
        EncryptedWhitelistEnvelope::fromJsonText(utf8);
    if (!envelope) {
        return std::nullopt;
    }
    DecryptedWhitelistText decrypted;
    decrypted.payloadSha256 = envelope->payloadSha256;
    decrypted.json = openEnvelope(sharedKey_, envelope->schemaVersion, envelope->algorithm,
                                  envelope->payloadSha256, QStringView(envelope->nonce),
                                  QStringView(envelope->ciphertext), QStringView(envelope->tag));
    return decrypted;
}

WhitelistPayload readDecryptedWhitelistPayload(QByteArrayView json) {
    std::optional<WhitelistPayload> payload = WhitelistPayload::fromJsonText(json);
    if (!payload) {
        throw FormatException(
            QCoreApplication::translate("WhitelistCrypto", "Whitelist payload is not valid JSON."));
    }
    return std::move(*payload);
}

}  // namespace tamrel
