// The whitelist readers of outside input: whatever the bytes, each of the streaming readers
// (the envelope, and the payload both read directly and decrypted from a sealed envelope)
// must give what the JSON tree readers give, the same record or the same error, and raise
// nothing but the application's own errors.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/aes_gcm.h"
#include "foundation/errors.h"
#include "foundation/json_text.h"
#include "whitelist_distribution/whitelist_crypto.h"
#include "whitelist_distribution/whitelist_models.h"

namespace {

using namespace tamrel;

// A reader's result, or the kind and message of its error.
template <typename Record>
struct Outcome {
    std::optional<Record> record;
    QString error;
    bool operator==(const Outcome&) const = default;
};

template <typename Read>
auto outcomeOf(Read read) -> Outcome<typename decltype(read())::value_type> {
    try {
        return {read(), QString()};
    } catch (const FormatException& error) {
        return {std::nullopt, QStringLiteral("format: ") + error.message()};
    } catch (const TypeException& error) {
        return {std::nullopt, QStringLiteral("type: ") + error.message()};
    } catch (const CipherAuthenticationException& error) {
        return {std::nullopt, QStringLiteral("cipher: ") + error.message()};
    } catch (const WhitelistRefused& error) {
        return {std::nullopt, QStringLiteral("refused: ") + error.message()};
    }
}

// The tree reading of JSON text: nothing when it is JSON but not an object.
template <typename Record>
std::optional<Record> readTree(const QString& text) {
    const Json object = parseJsonText(text);
    return object.is_object() ? std::optional(Record::fromJson(object)) : std::nullopt;
}

template <typename Record>
void expectSame(const Outcome<Record>& streamed, const Outcome<Record>& tree) {
    if (!(streamed == tree)) {
        __builtin_trap();
    }
}

const QByteArray kKey(32, 'k');
const QByteArray kNonce(12, 'n');

// The bytes sealed as a payload, the way the service seals one.
EncryptedWhitelistEnvelope sealedPayload(const QByteArray& plaintext) {
    const AesGcmSealed sealed = aesGcmEncrypt(kKey, kNonce, "vpn.whitelist.v1", plaintext);
    EncryptedWhitelistEnvelope envelope;
    envelope.algorithm = QStringLiteral("AES-256-GCM");
    envelope.payloadSha256 = sha256Hex(plaintext);
    envelope.nonce = QString::fromLatin1(kNonce.toBase64());
    envelope.ciphertext = QString::fromLatin1(sealed.ciphertext.toBase64());
    envelope.tag = QString::fromLatin1(sealed.tag.toBase64());
    return envelope;
}

// What decryption gives for an authentic plaintext, by the tree: strict UTF-8, then a JSON
// object, then the payload.
std::optional<WhitelistPayload> payloadByTree(const QByteArray& plaintext) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(plaintext);
    if (decoder.hasError()) {
        throw FormatException(QStringLiteral("The whitelist payload is not valid UTF-8 text."));
    }
    std::optional<WhitelistPayload> payload = readTree<WhitelistPayload>(text);
    if (!payload) {
        throw FormatException(QStringLiteral("Whitelist payload is not valid JSON."));
    }
    return payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The text whose UTF-8 the bytes are, a leading byte order mark included.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    const WhitelistCipher cipher(QString::fromLatin1(kKey.toBase64()));

    const auto envelope =
        outcomeOf([&] { return EncryptedWhitelistEnvelope::fromJsonText(bytes); });
    expectSame(envelope, outcomeOf([&] { return readTree<EncryptedWhitelistEnvelope>(text); }));
    if (envelope.record) {
        outcomeOf([&] { return std::optional(cipher.decryptEnvelope(*envelope.record)); });
    }

    expectSame(outcomeOf([&] { return WhitelistPayload::fromJsonText(bytes); }),
               outcomeOf([&] { return readTree<WhitelistPayload>(text); }));
    expectSame(
        outcomeOf([&] { return std::optional(cipher.decryptEnvelope(sealedPayload(bytes))); }),
        outcomeOf([&] { return payloadByTree(bytes); }));
    return 0;
}
