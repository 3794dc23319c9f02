/*
 * Checks how an encrypted whitelist envelope becomes a payload: JSON text is read into an
 * envelope, its base64 fields are decoded, AES-GCM authenticates and decrypts them, and the
 * plaintext is checked against its hash and parsed. Most inputs are prepared envelopes looked up
 * by name, which tests use as they are or break one field at a time. Envelopes can be read through
 * a JSON tree, straight from the text, or by a quick scan that may decline. The tree reader is the
 * reference, and the comparisons cover errors as well as values.
 */
#include "whitelist_distribution/whitelist_crypto.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <functional>
#include <typeinfo>
#include <vector>

#include "foundation/aes_gcm.h"
#include "foundation/errors.h"
#include "support/error_message.h"
#include "support/whitelist_envelopes.h"
#include "whitelist_distribution/whitelist_json_scan.h"

namespace tamrel {
namespace {

using test::errorMessage;
using test::WhitelistEnvelopes;

// Goes through the tree reader, so a test that uses it depends on fromJson accepting the sample.
EncryptedWhitelistEnvelope envelopeOf(const std::string& name) {
    return EncryptedWhitelistEnvelope::fromJson(WhitelistEnvelopes::load().at(name).envelope);
}

// Makes a new cipher per call, with the samples' key unless a test passes another. A bad key is
// reported by decryptEnvelope, not by the constructor: with an empty key and an unsupported
// algorithm, the algorithm's message is the one that arrives.
WhitelistPayload decrypt(const EncryptedWhitelistEnvelope& envelope,
                         const QString& key = WhitelistEnvelopes::load().sharedKey()) {
    return WhitelistCipher(key).decryptEnvelope(envelope);
}

// Callers compare the digest as text, so its form matters: always 64 characters. The sixth byte of
// the digest of "abc" is 0x01 and must appear as "01", as in "8f01cf".
TEST(Sha256HexTest, LowerCaseHexOfTheDigest) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The digest of "abc" holds bytes below 0x10, which keep their leading zero.
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(EncryptedWhitelistEnvelopeTest, ReadsAndWritesTheEightMembers) {
    // The members stand in the reverse of the order in which they are written back, so the test
    // also shows that the output order is fixed and not taken from the input.
    const Json json = Json::parse(R"({"tag":"dA==","ciphertext":"Yw==","nonce":"bg==",
        "payload_sha256":"ABC","generated_at":"2026-03-01T14:00:05.5+02:00","key_id":" k ",
        "algorithm":" AES-256-GCM","schema_version":-2})");
    const EncryptedWhitelistEnvelope envelope = EncryptedWhitelistEnvelope::fromJson(json);
    EXPECT_EQ(envelope.algorithm, " AES-256-GCM");  // nothing is trimmed
    EXPECT_EQ(envelope.keyId, " k ");
    // The time is written in UTC with three decimals: 14:00:05.5 at +02:00 becomes 12:00:05.500Z.
    // The negative version and the malformed hash pass through, because reading checks only types
    // and the date.
    EXPECT_EQ(toCompactJson(envelope.toJson()),
              R"({"schema_version":-2,"algorithm":" AES-256-GCM","key_id":" k ",)"
              R"("generated_at":"2026-03-01T12:00:05.500Z","payload_sha256":"ABC",)"
              R"("nonce":"bg==","ciphertext":"Yw==","tag":"dA=="})");
    // Equal although the first text had a +02:00 offset and the second is in UTC: the same instant
    // counts, not its spelling.
    EXPECT_EQ(EncryptedWhitelistEnvelope::fromJson(envelope.toJson()), envelope);
}

TEST(EncryptedWhitelistEnvelopeTest, EveryMemberMustBePresentWithItsType) {
    const Json valid = WhitelistEnvelopes::load().at("mixed_rules").envelope;
    // Takes the members from a valid envelope, so each is once removed and once given the wrong
    // type while the others stay intact.
    for (const auto& [key, value] : valid.items()) {
        SCOPED_TRACE(key);
        Json missing = valid;
        missing.erase(key);
        Json mistyped = valid;
        // The version is a number and the other members are strings, so the wrong type is a string
        // for the former and a number for the latter.
        mistyped[key] = key == "schema_version" ? Json("1") : Json(1);
        for (const Json& json : {missing, mistyped}) {
            EXPECT_EQ(
                errorMessage<FormatException>([&] { EncryptedWhitelistEnvelope::fromJson(json); }),
                "Invalid whitelist envelope JSON.");
        }
    }
    Json fraction = valid;
    // JSON keeps 1.0 as a floating-point number, so it is refused although its value equals the
    // integer 1.
    fraction["schema_version"] = 1.0;
    EXPECT_THROW(EncryptedWhitelistEnvelope::fromJson(fraction), FormatException);
    Json notADate = valid;
    // A string is the right type here, so the failure comes from reading the date and has a
    // message of its own.
    notADate["generated_at"] = "soon";
    EXPECT_NE(
        errorMessage<FormatException>([&] { EncryptedWhitelistEnvelope::fromJson(notADate); }),
        "Invalid whitelist envelope JSON.");
}

// The envelopes were sealed by Node (tests/data/whitelist/make_envelopes.mjs).
TEST(WhitelistCipherTest, DecryptsWhatAnotherImplementationSealed) {
    // The nonce lengths from 1 to 60 bytes matter because AES-GCM handles 12-byte nonces directly
    // and derives its starting counter by hashing for the others.
    for (const char* name : {"mixed_rules", "empty_rules", "nonce_1_byte", "nonce_8_bytes",
                             "nonce_16_bytes", "nonce_60_bytes"}) {
        SCOPED_TRACE(name);
        const QByteArray plaintext = WhitelistEnvelopes::load().at(name).plaintext;
        EXPECT_EQ(decrypt(envelopeOf(name)),
                  WhitelistPayload::fromJson(Json::parse(plaintext.toStdString())));
    }
    // Fixed counts, so that the comparisons above cannot pass merely because both sides came out
    // empty.
    EXPECT_EQ(decrypt(envelopeOf("mixed_rules")).rules.size(), 15);
    EXPECT_TRUE(decrypt(envelopeOf("empty_rules")).rules.isEmpty());
}

TEST(WhitelistCipherTest, RefusesEnvelopesThatDoNotAuthenticate) {
    for (const char* name :
         {"tampered_ciphertext", "tampered_nonce", "tampered_tag", "truncated_tag",
          "other_additional_data", "no_additional_data", "other_key"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(decrypt(envelopeOf(name)), CipherAuthenticationException);
    }
    EncryptedWhitelistEnvelope withoutNonce = envelopeOf("mixed_rules");
    // An empty text is valid base64 for zero bytes, so a missing nonce gets past the decoding and
    // is refused as an authentication failure, not as a format error.
    withoutNonce.nonce = QString();
    EXPECT_THROW(decrypt(withoutNonce), CipherAuthenticationException);
    EncryptedWhitelistEnvelope withoutCiphertext = envelopeOf("mixed_rules");
    // The tag was made over the original ciphertext, so it cannot match an empty one.
    withoutCiphertext.ciphertext = QString();
    EXPECT_THROW(decrypt(withoutCiphertext), CipherAuthenticationException);
}

TEST(WhitelistCipherTest, RefusesAuthenticPlaintextsThatAreNotAValidPayload) {
    struct Case {
        const char* name;
        const char* message;  // nullptr: a format error of the decoder or parser
    };
    // Algorithm and rule type are compared with their case: "aes-256-gcm" and "Domain" are both
    // refused. The array is well-formed JSON, yet it gets the "not valid JSON" message because a
    // payload must be an object.
    const Case cases[] = {
        {"upper_case_hash", "Whitelist payload hash mismatch."},
        {"lower_case_algorithm", "Unsupported whitelist algorithm: aes-256-gcm"},
        {"plaintext_not_utf8", nullptr},
        {"plaintext_truncated_utf8", nullptr},
        {"plaintext_not_json", nullptr},
        {"plaintext_array", "Whitelist payload is not valid JSON."},
        {"capitalised_rule_type", "Unsupported whitelist rule type: Domain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = errorMessage<FormatException>([&] { decrypt(envelopeOf(c.name)); });
        if (c.message != nullptr) {
            EXPECT_EQ(message, c.message);
        }
    }
}

TEST(WhitelistCipherTest, TheKeyIsStrictStandardBase64OfThirtyTwoBytes) {
    const QString key = WhitelistEnvelopes::load().sharedKey();
    ASSERT_TRUE(key.contains(QLatin1Char('+')));  // so the URL-safe form below differs
    // Blanks around the key are dropped, as a pasted key or one read from a file may carry them; a
    // blank inside is refused below.
    EXPECT_NO_THROW(decrypt(envelopeOf("mixed_rules"), QStringLiteral(" \t") + key + "\n"));

    QString urlSafe = key;
    urlSafe.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
    // The last two are correct base64 of the wrong size. Encoded, 33 bytes take 44 characters,
    // just as 32 bytes do, so the check has to count decoded bytes and not characters.
    const QString refused[] = {
        QString(),
        urlSafe,
        key.chopped(1),                                 // padding missing
        key.left(20) + QLatin1Char(' ') + key.mid(20),  // a blank inside
        QString::fromLatin1(QByteArray(16, 'k').toBase64()),
        QString::fromLatin1(QByteArray(33, 'k').toBase64()),
    };
    for (const QString& candidate : refused) {
        SCOPED_TRACE(candidate.toStdString());
        EXPECT_EQ(
            errorMessage<FormatException>([&] { decrypt(envelopeOf("mixed_rules"), candidate); }),
            "Whitelist shared key must be exactly 32 bytes after base64 decode.");
    }
    // The algorithm is checked before the key.
    EXPECT_EQ(errorMessage<FormatException>(
                  [&] { decrypt(envelopeOf("lower_case_algorithm"), QString()); }),
              "Unsupported whitelist algorithm: aes-256-gcm");
}

TEST(WhitelistCipherTest, EnvelopeFieldsMustBeStrictBase64) {
    const EncryptedWhitelistEnvelope valid = envelopeOf("mixed_rules");
    using Field = QString EncryptedWhitelistEnvelope::*;
    // Pointers to members let one loop break each field in turn; the name beside each is the one
    // expected in the message.
    const std::pair<Field, const char*> fields[] = {
        {&EncryptedWhitelistEnvelope::nonce, "nonce"},
        {&EncryptedWhitelistEnvelope::ciphertext, "ciphertext"},
        {&EncryptedWhitelistEnvelope::tag, "tag"},
    };
    for (const auto& [field, name] : fields) {
        const QString text = valid.*field;
        // The cases cover a wrong length, a blank, a non-ASCII letter, padding in the middle,
        // padding alone and foreign characters. "A===" is refused because one base64 character
        // carries 6 bits, less than a byte. Replacing the character at index 4 needs a field of at
        // least five characters.
        const QString broken[] = {
            text + QLatin1Char('='),
            text.chopped(1),
            QLatin1Char(' ') + text,
            QString(text).replace(0, 1, QChar(0x00e9)),
            QString(text).replace(4, 1, QLatin1Char('=')),
            text.chopped(4) + QStringLiteral("A==="),
            QStringLiteral("===="),
            QStringLiteral("not base64!"),
        };
        for (const QString& candidate : broken) {
            SCOPED_TRACE(std::string(name) + ": " + candidate.toStdString());
            // A fresh copy keeps the other two fields valid, so the message must name the one
            // broken here. Base64 is checked before authentication, hence a format error.
            EncryptedWhitelistEnvelope envelope = valid;
            envelope.*field = candidate;
            EXPECT_EQ(errorMessage<FormatException>([&] { decrypt(envelope); }),
                      QStringLiteral("The whitelist envelope's %1 is not valid base64.")
                          .arg(QLatin1String(name)));
        }
    }
}

// The text whose UTF-8 the bytes are, a leading byte order mark included (QString::fromUtf8
// would drop it).
QString textOf(const QByteArray& utf8) {
    // Stateless makes a sequence cut off at the end count as an error at once, instead of being
    // held back for a later call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// What a reader gives: the envelope (nothing for JSON that is not an object), or the message of
// its error.
struct Outcome {
    std::optional<EncryptedWhitelistEnvelope> envelope;
    QString error;
    // Lets a test compare envelope and error in one step. An empty envelope with an empty error
    // stands for JSON that is not an object.
    bool operator==(const Outcome&) const = default;
};

// Catches format errors only; another kind of exception leaves the helper and fails the test
// instead of passing for a result.
Outcome outcomeOf(const std::function<std::optional<EncryptedWhitelistEnvelope>()>& read) {
    try {
        return {read(), QString()};
    } catch (const FormatException& error) {
        return {std::nullopt, error.message()};
    }
}

TEST(EncryptedWhitelistEnvelopeTextTest, AgreesWithTheTreeReader) {
    // Drops the opening brace so that rows can put members in front of the sample's own. Rows that
    // add members at the end also cut the last character, the closing brace, and write a new one.
    const std::string sealed =
        WhitelistEnvelopes::load().at("mixed_rules").envelope.dump().substr(1);
    // Since the last of repeated members counts, the leading "tag":7 does no harm while the
    // trailing "nonce":null is an error. The row with both a bad date and a bad tag checks that
    // the readers report the same one of two faults.
    const std::string texts[] = {
        "{" + sealed,
        WhitelistEnvelopes::load().at("lower_case_algorithm").envelope.dump(),
        // A repeated member: the last one counts.
        R"({"tag":7,)" + sealed,
        R"({"tag":"dA==","extra":{"tag":1,"a":[[]]},)" + sealed,
        "{" + sealed.substr(0, sealed.size() - 1) + R"(,"nonce":null})",
        "{" + sealed.substr(0, sealed.size() - 1) + R"(,"schema_version":"1"})",
        "{" + sealed.substr(0, sealed.size() - 1) + R"(,"schema_version":-1})",
        "{" + sealed.substr(0, sealed.size() - 1) + R"(,"key_id":"\u00e9\ud83d\ude00"})",
        "{" + sealed.substr(0, sealed.size() - 1) + R"(,"generated_at":"soon"})",
        "{" + sealed.substr(0, sealed.size() - 1) + R"(,"generated_at":"soon","tag":[]})",
        R"({"schema_version":1})",
        "{" + sealed + ",",
        "{" + sealed.substr(0, sealed.size() / 2),
        "[]",
        "null",
        "",
        "<html>",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 200));
        const QByteArray utf8 = QByteArray::fromStdString(text);
        // The reference result: decode the bytes, parse them into a tree, then read the envelope
        // from it. A value that is not an object gives no envelope and no error.
        const Outcome tree = outcomeOf([&]() -> std::optional<EncryptedWhitelistEnvelope> {
            const Json object = parseJsonText(textOf(utf8));
            return object.is_object() ? std::optional(EncryptedWhitelistEnvelope::fromJson(object))
                                      : std::nullopt;
        });
        const Outcome streamed =
            outcomeOf([&] { return EncryptedWhitelistEnvelope::fromJsonText(utf8); });
        EXPECT_EQ(streamed.error, tree.error);
        EXPECT_EQ(streamed.envelope, tree.envelope);
    }
    // Agreement alone would also hold if both readers refused everything, so one text is checked
    // against the known envelope.
    EXPECT_EQ(EncryptedWhitelistEnvelope::fromJsonText(QByteArray::fromStdString("{" + sealed)),
              envelopeOf("mixed_rules"));
}

// The quick reader takes the plain text the service writes and leaves everything else to the
// general reader; what it takes, it must read exactly as the tree reader does.
TEST(EncryptedWhitelistEnvelopeTextTest, TheQuickReaderAgreesWithTheTreeReaderOrLeavesTheText) {
    const std::string sealed = WhitelistEnvelopes::load().at("mixed_rules").envelope.dump();
    const std::string body = sealed.substr(1, sealed.size() - 2);  // the members, no braces
    // Adds members after the sample's own, where a repeated name replaces the earlier value.
    const auto with = [&](const std::string& more) {
        return "{" + body + "," + more + "}";
    };
    struct Case {
        std::string text;
        bool quick;  // whether the quick reader takes it
    };
    // A text that is taken need not be valid: "tag":7 is read and must give the tree reader's
    // error. Left to the general reader are escapes, malformed UTF-8, raw control characters,
    // fractions, very large integers, nested values, a byte order mark, and texts that are cut off
    // or not an object. Even 9223372036854775807, the largest signed 64-bit value, is left, while
    // -0 and -12 are taken.
    const Case cases[] = {
        {sealed, true},
        {" \n{ " + body + " }\r\n\t", true},
        {WhitelistEnvelopes::load().at("lower_case_algorithm").envelope.dump(), true},
        {R"({"tag":7,)" + body + "}", true},
        {with(R"("tag":7)"), true},
        {with(R"("nonce":null,"x":true,"y":false,"z":-12)"), true},
        {with(R"("schema_version":"1")"), true},
        {with(R"("schema_version":-0)"), true},
        {with("\"key_id\":\"\xC3\xA9\xF0\x9F\x98\x80\""), true},
        {with(R"("generated_at":"soon")"), true},
        {R"({"schema_version":1})", true},
        {"{}", true},
        {with(R"("key_id":"\u00e9\ud83d\ude00")"), false},
        {with(R"("key_id":"\ud800")"), false},
        {with(R"("tag":"dA\u003d\u003d")"), false},
        {with("\"key_id\":\"\xED\xA0\x80\""), false},
        {with("\"key_id\":\"\xC3\""), false},
        {with("\"key_id\":\"a\x1F\""), false},
        {with(R"("schema_version":1.0)"), false},
        {with(R"("schema_version":9223372036854775807)"), false},
        {with(R"("schema_version":18446744073709551616)"), false},
        {with(R"("extra":{"tag":1})"), false},
        {with(R"("tag":[])"), false},
        {sealed + ",", false},
        {sealed.substr(0, sealed.size() / 2), false},
        {"\xEF\xBB\xBF" + sealed, false},
        {"[]", false},
        {"null", false},
        {"", false},
        {"<html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 200));
        const QByteArray utf8 = QByteArray::fromStdString(c.text);
        const Outcome tree = outcomeOf([&]() -> std::optional<EncryptedWhitelistEnvelope> {
            const Json object = parseJsonText(textOf(utf8));
            return object.is_object() ? std::optional(EncryptedWhitelistEnvelope::fromJson(object))
                                      : std::nullopt;
        });
        const Outcome quick = outcomeOf([&] { return whitelist_json::scanEnvelope(utf8); });
        // Neither an envelope nor an error means that the quick reader left the text. This works
        // only while its errors have a message, as an empty one would look like a text left alone.
        const bool taken = quick.envelope.has_value() || !quick.error.isEmpty();
        EXPECT_EQ(taken, c.quick);
        if (taken) {
            EXPECT_EQ(quick.error, tree.error);
            EXPECT_EQ(quick.envelope, tree.envelope);
        }
        // Holds for taken and untaken texts alike: whichever reader ends up doing the work, the
        // public function must give the tree reader's outcome.
        EXPECT_EQ(outcomeOf([&] { return EncryptedWhitelistEnvelope::fromJsonText(utf8); }), tree);
    }
}

// Decrypting straight from the envelope's text gives what reading the envelope and decrypting
// it gives: the payload, or the same error.
TEST(WhitelistCipherTest, DecryptingTheTextAgreesWithReadingThenDecrypting) {
    // Has the same shape as Outcome, with the hash added because both ways hand it on next to the
    // payload. A default Result stands for text that is not a JSON object.
    struct Result {
        std::optional<WhitelistPayload> payload;
        QString payloadSha256;
        QString error;
        bool operator==(const Result&) const = default;
    };
    const auto resultOf = [](const std::function<Result()>& read) {
        try {
            return read();
        } catch (const TamrelException& error) {
            // The exception's type goes in front of its message, so two errors with the same words
            // but different classes do not count as equal.
            return Result{std::nullopt, QString(),
                          QString::fromLatin1(typeid(error).name()) + error.message()};
        }
    };
    const WhitelistCipher cipher(WhitelistEnvelopes::load().sharedKey());
    const std::string sealed = WhitelistEnvelopes::load().at("mixed_rules").envelope.dump();
    // Cuts only the closing brace, since this text still has its opening one; the added member
    // then overrides the sample's own.
    const auto with = [&](const std::string& more) {
        return sealed.substr(0, sealed.size() - 1) + "," + more + "}";
    };
    // The escaped nonce reads as "AAAA", valid base64 only once the escape is resolved. The
    // literal with the accented letter is split because a hex escape takes in every hex digit that
    // follows, and the As would become part of it. "AAA" is refused for its missing padding.
    std::vector<std::string> texts = {
        WhitelistEnvelopes::load().at("mixed_rules").envelope.dump(2),
        with(R"("nonce":"\u0041AAA")"),
        with("\"ciphertext\":\"\xC3\xA9"
             "AAA\""),
        with(R"("ciphertext":"AAA")"),
        with(R"("tag":7)"),
        with(R"("generated_at":"soon")"),
        with(R"("key_id":"\u00e9")"),
        R"({"schema_version":1})",
        "[]",
        "<html>",
        "",
    };
    // Samples that fail at different stages (algorithm, authentication, hash, UTF-8, JSON, rules)
    // must fail with the same error both ways, next to some that succeed.
    for (const char* name :
         {"mixed_rules", "empty_rules", "nonce_1_byte", "tampered_ciphertext", "truncated_tag",
          "other_key", "upper_case_hash", "lower_case_algorithm", "plaintext_not_utf8",
          "plaintext_truncated_utf8", "plaintext_array", "plaintext_not_json",
          "capitalised_rule_type"}) {
        texts.push_back(WhitelistEnvelopes::load().at(name).envelope.dump());
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 200));
        const QByteArray utf8 = QByteArray::fromStdString(text);
        // The reference way in two steps. An exception from either step ends up in the Result
        // through resultOf.
        const Result separately = resultOf([&] {
            const std::optional<EncryptedWhitelistEnvelope> envelope =
                EncryptedWhitelistEnvelope::fromJsonText(utf8);
            return envelope ? Result{cipher.decryptEnvelope(*envelope), envelope->payloadSha256,
                                     QString()}
                            : Result{};
        });
        // decryptEnvelopeText yields only the decrypted JSON and the hash, so the payload still
        // has to be read from it; errors in the rules appear in that second call.
        const Result fromText = resultOf([&] {
            const std::optional<DecryptedWhitelistText> decrypted =
                cipher.decryptEnvelopeText(utf8);
            return decrypted ? Result{readDecryptedWhitelistPayload(decrypted->json),
                                      decrypted->payloadSha256, QString()}
                             : Result{};
        });
        EXPECT_EQ(fromText, separately);
    }
}

// The UTF-8 decoder drops a leading byte order mark: the payload after it is read.
TEST(WhitelistCipherTest, ALeadingByteOrderMarkIsDropped) {
    const QByteArray payload = WhitelistEnvelopes::load().at("mixed_rules").plaintext;
    // The encryption function takes the raw key bytes, while the cipher class takes the base64
    // text.
    const QByteArray key =
        QByteArray::fromBase64(WhitelistEnvelopes::load().sharedKey().toLatin1());
    // Seals a plaintext the way the cipher expects it: the additional data must be the same on
    // both sides or the tag would not match. The hash is taken over the full plaintext, byte order
    // marks included, so the marks are dropped only after the hash check. The remaining members
    // come from a valid sample.
    const auto sealedEnvelope = [&](const QByteArray& plaintext) {
        const QByteArray nonce(12, 'n');
        const AesGcmSealed sealed = aesGcmEncrypt(key, nonce, "vpn.whitelist.v1", plaintext);
        EncryptedWhitelistEnvelope envelope = envelopeOf("mixed_rules");
        envelope.payloadSha256 = sha256Hex(plaintext);
        envelope.nonce = QString::fromLatin1(nonce.toBase64());
        envelope.ciphertext = QString::fromLatin1(sealed.ciphertext.toBase64());
        envelope.tag = QString::fromLatin1(sealed.tag.toBase64());
        return envelope;
    };
    // The expected payload goes through the same sealing without a mark, so a difference below can
    // come only from the marks.
    const WhitelistPayload expected = decrypt(sealedEnvelope(payload));
    EXPECT_EQ(decrypt(sealedEnvelope("\xEF\xBB\xBF" + payload)), expected);
    // Only the first: JSON takes a second one too, but not a third.
    EXPECT_EQ(decrypt(sealedEnvelope("\xEF\xBB\xBF\xEF\xBB\xBF" + payload)), expected);
    // The decoder drops the first mark and the JSON parser skips the second; the third is left in
    // front of the object and makes the text invalid.
    EXPECT_THROW(decrypt(sealedEnvelope("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" + payload)),
                 FormatException);
}

}  // namespace
}  // namespace tamrel
