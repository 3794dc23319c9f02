#include "services/remote_whitelist_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "foundation/aes_gcm.h"
#include "support/error_message.h"
#include "support/run_task.h"
#include "support/scripted_https_server.h"
#include "support/test_certificates.h"
#include "support/whitelist_envelopes.h"
#include "whitelist_distribution/whitelist_crypto.h"

namespace tamrel {
namespace {

using namespace std::chrono_literals;
using test::errorMessage;
using test::runTask;
using test::ScriptedHttpsServer;
using test::ScriptedReply;
using test::WhitelistEnvelopes;

// The size limit is a parameter so that a test can set it below the size of an ordinary envelope
// and see the fetch refused.
HttpsOptions trustingTestCa(qint64 maxBodyBytes = kMaxReplyBodyBytes) {
    HttpsOptions options;
    options.extraCaTrust = ExtraCaTrust::fromPemFile(test::testCertificates().caFilePath);
    options.maxBodyBytes = maxBodyBytes;
    return options;
}

ScriptedReply envelopeReply(const std::string& name) {
    return ScriptedReply::json(
        200, QByteArray::fromStdString(WhitelistEnvelopes::load().at(name).envelope.dump()));
}

// A sealed envelope with some of its members other than sealed: the members outside the
// ciphertext take part in no authentication.
ScriptedReply envelopeReplyWith(const std::string& name, const Json& members) {
    Json envelope = WhitelistEnvelopes::load().at(name).envelope;
    envelope.update(members);
    return ScriptedReply::json(200, QByteArray::fromStdString(envelope.dump()));
}

Instant instant(const char* text) {
    return parseIso8601Instant(QString::fromUtf8(text));
}

// The plaintext sealed under the shared key in an envelope dated `envelopeAt`, as the service
// sends it.
ScriptedReply sealedReply(const QByteArray& plaintext, Instant envelopeAt = {}) {
    const QByteArray key =
        QByteArray::fromBase64(WhitelistEnvelopes::load().sharedKey().toLatin1());
    const QByteArray nonce(12, 'n');
    const AesGcmSealed sealed = aesGcmEncrypt(key, nonce, "vpn.whitelist.v1", plaintext);
    EncryptedWhitelistEnvelope envelope;
    envelope.algorithm = QStringLiteral("AES-256-GCM");
    envelope.generatedAt = envelopeAt;
    envelope.payloadSha256 = sha256Hex(plaintext);
    envelope.nonce = QString::fromLatin1(nonce.toBase64());
    envelope.ciphertext = QString::fromLatin1(sealed.ciphertext.toBase64());
    envelope.tag = QString::fromLatin1(sealed.tag.toBase64());
    return ScriptedReply::json(200, QByteArray::fromStdString(toCompactJson(envelope.toJson())));
}

ScriptedReply envelopeReplyFor(const WhitelistPayload& payload) {
    return sealedReply(QByteArray::fromStdString(toCompactJson(payload.toJson())));
}

// GoogleTest builds a new fixture for each test, so queued replies and recorded requests do not
// leak from one test into the next.
class RemoteWhitelistServiceTest : public ::testing::Test {
protected:
    // Each call builds a new service, so nothing is carried from one fetch to the next. In
    // runTask(service().fetchLatest(...)) the temporary service lives until the whole expression
    // ends, which is after the task has finished; storing the task and running it in a later
    // statement would leave it without its service.
    HttpRemoteWhitelistService service(std::chrono::milliseconds timeout = 12s,
                                       HttpsOptions options = trustingTestCa()) const {
        return HttpRemoteWhitelistService(server.baseUrl() + QStringLiteral("/v1/whitelist"),
                                          timeout, WhitelistEnvelopes::load().sharedKey(),
                                          std::move(options));
    }

    ScriptedHttpsServer server;
};

TEST_F(RemoteWhitelistServiceTest, FoldsTheRulesIntoTwoSortedListsWithoutDuplicates) {
    for (const char* name : {"mixed_rules", "empty_rules", "unusable_values"}) {
        SCOPED_TRACE(name);
        const test::WhitelistEnvelopeCase& data = WhitelistEnvelopes::load().at(name);
        server.enqueue(envelopeReply(name));
        const RemoteWhitelistSnapshot snapshot = runTask(service().fetchLatest({}));

        // Node's sort, which compares UTF-16 code units, made the expected lists, of the values'
        // usable forms as Node's address checks and IDNA see them.
        EXPECT_EQ(snapshot.entries(), *data.expectedEntries);
        EXPECT_EQ(snapshot.suffixRules(), *data.expectedSuffixRules);
        EXPECT_EQ(snapshot.droppedValueCount(), data.expectedDropped);
        EXPECT_EQ(snapshot.payloadSha256().toStdString(),
                  data.envelope.at("payload_sha256").get<std::string>());
        EXPECT_EQ(server.requests().last().method, "GET");
        EXPECT_EQ(server.requests().last().target, "/v1/whitelist");
    }
    EXPECT_FALSE(WhitelistEnvelopes::load().at("mixed_rules").expectedEntries->isEmpty());
}

// Values that share their first eight code units, or differ only beyond them, or agree for more
// than the sort's keys cover, are still in code unit order; a name in another script takes the
// place of its ASCII form, also as a repeat of it; values without a usable form are left out.
TEST_F(RemoteWhitelistServiceTest, SortsValuesThatShareALongPrefixByCodeUnits) {
    const QString longShared = QStringList(8, QStringLiteral("abcdefgh")).join(u'.');
    const std::pair<QString, QString> texts[] = {
        // A value and its usable form; an empty form: left out.
        {"abcdefgh", "abcdefgh"},
        {"abcdefghi", "abcdefghi"},
        {"abcdefgh0", "abcdefgh0"},
        {"abcdefgg-z", "abcdefgg-z"},
        {"abcdefgh", "abcdefgh"},
        {"abc", "abc"},
        {"ABC", "ABC"},
        {"abc-", ""},
        {longShared + ".b", longShared + ".b"},
        {longShared + ".a", longShared + ".a"},
        {longShared + ".a0", longShared + ".a0"},
        {QString::fromUtf16(u"abc\u00fe"), "xn--abc-roa"},
        {"xn--abc-roa", "xn--abc-roa"},
        {QString::fromUtf16(u"abc\U0001F600"), "xn--abc-th33b"},
        {QString::fromUtf16(u"\U0001F600"), "xn--e28h"},
        {QString::fromUtf16(u"abc\ue000"), ""},
        {QString::fromUtf16(u"abc\uffff"), ""},
        {QStringLiteral("a") + QChar(0), ""},
        {"a", "a"},
        {"", ""},
        {"2001:db8:1::/48", ""},
    };
    // A value that JSON writes with an escape sends the payload to the general reader; without
    // it, the quick one reads the payload. Thousands of values are sorted another way than a
    // handful.
    for (const auto& [withEscape, generated] :
         {std::pair(true, 0), std::pair(false, 0), std::pair(true, 3000), std::pair(false, 3000)}) {
        SCOPED_TRACE(testing::Message() << withEscape << " " << generated);
        WhitelistPayload payload;
        payload.sourcePath = QStringLiteral("p");
        payload.sourceSha256 = QStringLiteral("s");
        QStringList expected;
        qsizetype dropped = 0;
        const auto add = [&](const QString& value, const QString& usable) {
            payload.rules.append({WhitelistRuleType::domain, value});
            payload.rules.append({WhitelistRuleType::suffix, value});
            if (usable.isEmpty()) {
                dropped += 2;
            } else {
                expected.append(usable);
            }
        };
        for (const auto& [text, usable] : texts) {
            if (withEscape || !text.contains(QChar(0))) {
                add(text, usable);
            }
        }
        const QString prefixes[] = {QString(), QStringLiteral("host-host-host-"),
                                    QStringLiteral("not a name ")};
        for (int i = 0; i < generated; ++i) {
            const int n = i * 7919 % 1500;  // repeats, in no order
            const QString value = prefixes[n % 3] + QStringLiteral("host-%1.example").arg(n);
            add(value, n % 3 == 2 ? QString() : value);
        }
        server.enqueue(envelopeReplyFor(payload));
        const RemoteWhitelistSnapshot snapshot = runTask(service().fetchLatest({}));

        // QString's own comparison is by code units.
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(snapshot.entries(), expected);
        EXPECT_EQ(snapshot.suffixRules(), expected);
        EXPECT_EQ(snapshot.droppedValueCount(), dropped);
    }
}

// The values are ordinary strings: each ends in a zero, and changing one, or a copy of a list,
// changes nothing else.
TEST_F(RemoteWhitelistServiceTest, TheListsHoldIndependentStrings) {
    server.enqueue(envelopeReply("mixed_rules"));
    const QStringList expected = *WhitelistEnvelopes::load().at("mixed_rules").expectedEntries;
    QString kept;
    {
        const RemoteWhitelistSnapshot snapshot = runTask(service().fetchLatest({}));
        QStringList changed = snapshot.entries();
        for (QString& value : changed) {
            EXPECT_EQ(value.utf16()[value.size()], u'\0');
            value.append(QLatin1Char('x'));
            value[0] = QLatin1Char('y');
        }
        EXPECT_EQ(snapshot.entries(), expected);
        kept = snapshot.entries().last();
    }
    kept.append(QStringLiteral("-more"));
    EXPECT_EQ(kept, expected.last() + QStringLiteral("-more"));
}

// Compares two routes instead of listing results: for all 63 pairs of content type and body,
// decodeBodyUtf8 must give the bytes, or the error message, that decodeBodyText followed by toUtf8
// gives. A change to the charset rules in one of them has to be made in the other too.
TEST(DecodeBodyUtf8Test, IsTheUtf8OfTheDecodedText) {
    const QByteArray contentTypes[] = {
        "application/json",
        "application/json; charset=utf-8",
        "application/json; charset=\"UTF-8\"",
        "application/json; charset=iso-8859-1",
        "application/json; charset=windows-1252",
        "application/json; charset=utf-16le",
        "application/json; charset=no-such-charset",
        "text/plain",
        "",
    };
    // The explicit length keeps the zero byte, at which a plain literal would end. The same word
    // appears with its last letter in UTF-8 and in Latin-1, and the final body breaks off inside a
    // UTF-8 sequence, so invalid input is compared as well.
    const QByteArray bodies[] = {
        "{\"a\":1}",      "",       QByteArray("a\0b", 3), "caf\xc3\xa9", "caf\xe9",
        "\xEF\xBB\xBF{}", "{}\xc3",
    };
    for (const QByteArray& contentType : contentTypes) {
        for (const QByteArray& body : bodies) {
            SCOPED_TRACE(contentType.toStdString() + " / " + body.toStdString());
            // Turns either result into one comparable pair: bytes with an empty message, or no
            // bytes with the message. An exception of another type is not caught and fails the
            // test.
            const auto outcomeOf = [](const std::function<QByteArray()>& decode) {
                try {
                    return std::pair(decode(), QString());
                } catch (const FormatException& error) {
                    return std::pair(QByteArray(), error.message());
                }
            };
            EXPECT_EQ(outcomeOf([&] { return decodeBodyUtf8(body, contentType); }),
                      outcomeOf([&] { return decodeBodyText(body, contentType).toUtf8(); }));
        }
    }
}

TEST_F(RemoteWhitelistServiceTest, SendsTheHeldHashAsAStrongEntityTag) {
    const std::pair<const char*, const char*> cases[] = {
        {"", nullptr},
        {" \t ", nullptr},
        {"abc123", "\"abc123\""},
        {"  abc123\n", "\"abc123\""},
    };
    for (const auto& [held, header] : cases) {
        SCOPED_TRACE(held);
        server.enqueue(ScriptedReply::json(304, ""));
        EXPECT_THROW(runTask(service().fetchLatest({QString::fromUtf8(held)})),
                     WhitelistNotModified);
        const test::RecordedRequest& sent = server.requests().last();
        EXPECT_EQ(sent.hasHeader("If-None-Match"), header != nullptr);
        if (header != nullptr) {
            EXPECT_EQ(sent.header("If-None-Match"), header);
        }
    }
}

TEST_F(RemoteWhitelistServiceTest, AnswersOtherThan200AreErrors) {
    server.enqueue(ScriptedReply::json(304, "not even JSON"));
    EXPECT_THROW(runTask(service().fetchLatest({QStringLiteral("abc")})), WhitelistNotModified);

    const QByteArray envelope =
        QByteArray::fromStdString(WhitelistEnvelopes::load().at("mixed_rules").envelope.dump());
    for (int status : {201, 204, 206, 404, 500}) {
        SCOPED_TRACE(status);
        server.enqueue(ScriptedReply::json(status, status == 204 ? QByteArray() : envelope));
        EXPECT_EQ(errorMessage<StateException>([&] { runTask(service().fetchLatest({})); }),
                  QStringLiteral("Whitelist fetch failed with HTTP %1.").arg(status));
    }
}

TEST_F(RemoteWhitelistServiceTest, ErrorsOfTheReplyAndItsEnvelopeReachTheCallerUnchanged) {
    struct Case {
        ScriptedReply reply;
        const char* message;  // nullptr: the JSON parser's own message for the body
    };
    const Case cases[] = {
        {ScriptedReply::json(200, "<html>"), nullptr},
        {ScriptedReply::json(200, "[]"), "Whitelist endpoint returned invalid JSON."},
        {ScriptedReply::json(200, R"({"schema_version":1})"), "Invalid whitelist envelope JSON."},
        {envelopeReply("upper_case_hash"), "Whitelist payload hash mismatch."},
        {envelopeReply("capitalised_rule_type"), "Unsupported whitelist rule type: Domain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body.left(40).toStdString());
        server.enqueue(c.reply);
        const QString expected = c.message != nullptr
                                     ? QString::fromUtf8(c.message)
                                     : errorMessage<FormatException>(
                                           [&] { parseJsonText(QString::fromUtf8(c.reply.body)); });
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(errorMessage<FormatException>([&] { runTask(service().fetchLatest({})); }),
                  expected);
    }
    server.enqueue(envelopeReply("truncated_tag"));
    EXPECT_THROW(runTask(service().fetchLatest({})), CipherAuthenticationException);
}

// An authentic whitelist whose payload is older than the one held is refused, and so is another
// of the same date; the same one is current. Dates compare as instants, whatever offsets they
// carry. A whitelist stored without a date gives way to any valid one. The envelope's date, which
// anyone serving an old envelope can change, decides nothing. Both payload readers judge alike.
TEST_F(RemoteWhitelistServiceTest, RefusesAWhitelistOlderThanTheOneHeld) {
    enum class Outcome { adopted, current, refused };
    struct Case {
        const char* heldHash;  // nullptr: the offered payload's
        const char* heldAt;    // nullptr: held without a date
        const char* payloadAt;
        const char* envelopeAt;
        Outcome outcome;
        const char* message = nullptr;
    };
    const char* older = "The service offered an older whitelist than the one in use.";
    const char* sameDate =
        "The service offered another whitelist of the same date as the one in use.";
    const char* early = "2001-01-01T00:00:00Z";
    const char* late = "2030-01-01T00:00:00Z";
    const Case cases[] = {
        {"", nullptr, "2026-03-01T12:00:05Z", early, Outcome::adopted},
        {"0ld", nullptr, early, late, Outcome::adopted},
        // Held without a date, the same payload is adopted for its date.
        {nullptr, nullptr, "2026-03-01T12:00:05Z", early, Outcome::adopted},
        {"0ld", "2026-03-01T12:00:04Z", "2026-03-01T12:00:05Z", early, Outcome::adopted},
        // An old payload in an envelope dated after the held whitelist.
        {"0ld", "2026-03-01T12:00:06Z", "2026-03-01T12:00:05Z", late, Outcome::refused, older},
        {"0ld", "2026-03-01T12:00:05Z", "2026-03-01T14:00:05+02:00", late, Outcome::refused,
         sameDate},
        {nullptr, "2026-03-01T12:00:05Z", "2026-03-01T14:00:05+02:00", late, Outcome::current},
        {nullptr, "2026-03-01T12:00:05Z", "2026-03-01T12:00:05Z", early, Outcome::current},
        // Later as text, earlier as an instant, and the other way round.
        {"0ld", "2026-03-01T13:00:00Z", "2026-03-01T14:00:05+02:00", late, Outcome::refused, older},
        {"0ld", "2026-03-01T12:30:00Z", "2026-03-01T12:00:05-01:00", early, Outcome::adopted},
    };
    for (const bool plain : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(plain ? "plain: " : "escaped: ") +
                         (c.heldAt != nullptr ? c.heldAt : "undated") + " / " + c.payloadAt +
                         " in " + c.envelopeAt);
            WhitelistPayload payload;
            payload.sourcePath = QStringLiteral("p");
            payload.sourceSha256 = QStringLiteral("s");
            payload.rules.append({WhitelistRuleType::domain, QStringLiteral("a.example")});
            if (!plain) {
                // A value written with an escape takes the payload to the general reader; it has
                // no usable form and is left out.
                payload.rules.append({WhitelistRuleType::domain, QStringLiteral("b\\")});
            }
            Json json = payload.toJson();
            json["generated_at"] = c.payloadAt;
            const QByteArray plaintext = QByteArray::fromStdString(toCompactJson(json));

            HeldWhitelist held;
            held.payloadSha256 =
                c.heldHash != nullptr ? QString::fromUtf8(c.heldHash) : sha256Hex(plaintext);
            if (c.heldAt != nullptr) {
                held.generatedAt = instant(c.heldAt);
            }
            server.enqueue(sealedReply(plaintext, instant(c.envelopeAt)));
            switch (c.outcome) {
                case Outcome::adopted: {
                    const RemoteWhitelistSnapshot snapshot = runTask(service().fetchLatest(held));
                    EXPECT_EQ(snapshot.generatedAt(), instant(c.payloadAt));
                    EXPECT_EQ(snapshot.entries(), QStringList{"a.example"});
                    EXPECT_EQ(snapshot.droppedValueCount(), plain ? 0 : 1);
                    break;
                }
                case Outcome::current:
                    EXPECT_THROW(runTask(service().fetchLatest(held)), WhitelistNotModified);
                    break;
                case Outcome::refused:
                    EXPECT_EQ(errorMessage<WhitelistRefused>(
                                  [&] { runTask(service().fetchLatest(held)); }),
                              c.message);
                    break;
            }
        }
    }
}

// Only the format versions this version reads are adopted, of the envelope (looked at before
// anything is decrypted) and of the payload (by either payload reader).
TEST_F(RemoteWhitelistServiceTest, RefusesFormatVersionsItDoesNotRead) {
    const auto payloadOfVersion = [](qint64 version, const char* value) {
        WhitelistPayload payload;
        payload.schemaVersion = version;
        payload.sourcePath = QStringLiteral("p");
        payload.sourceSha256 = QStringLiteral("s");
        payload.rules.append({WhitelistRuleType::domain, QString::fromUtf8(value)});
        return envelopeReplyFor(payload);
    };
    const std::pair<ScriptedReply, const char*> refused[] = {
        {envelopeReplyWith("mixed_rules", {{"schema_version", 2}}), "envelope schema version 2"},
        {envelopeReplyWith("mixed_rules", {{"schema_version", 0}}), "envelope schema version 0"},
        {envelopeReplyWith("tampered_tag", {{"schema_version", 2}}), "envelope schema version 2"},
        {payloadOfVersion(2, "a.example"), "payload schema version 2"},
        // A value written with an escape takes the payload to the general reader.
        {payloadOfVersion(-1, "a\\"), "payload schema version -1"},
    };
    for (const auto& [reply, version] : refused) {
        SCOPED_TRACE(version);
        server.enqueue(reply);
        EXPECT_EQ(errorMessage<WhitelistRefused>([&] { runTask(service().fetchLatest({})); }),
                  QStringLiteral("The service sent a whitelist in a format this version of "
                                 "Tamrel does not read (%1).")
                      .arg(QString::fromUtf8(version)));
    }
    for (const char* value : {"a.example", "a\\"}) {
        server.enqueue(payloadOfVersion(1, value));
        EXPECT_NO_THROW(runTask(service().fetchLatest({}))) << value;
    }
}

TEST_F(RemoteWhitelistServiceTest, ASlowOrStalledServerTimesOutInWholeSeconds) {
    ScriptedReply slow = envelopeReply("mixed_rules");
    slow.delay = 3s;
    ScriptedReply stalledAfterHeaders = envelopeReply("mixed_rules");
    stalledAfterHeaders.stall = ScriptedReply::Stall::AfterHeaders;
    ScriptedReply stalledMidBody = envelopeReply("mixed_rules");
    stalledMidBody.stall = ScriptedReply::Stall::MidBody;

    const std::pair<ScriptedReply, std::chrono::milliseconds> cases[] = {
        {slow, 1s}, {stalledAfterHeaders, 1s}, {stalledMidBody, 1500ms}};
    for (const auto& [reply, timeout] : cases) {
        server.enqueue(reply);
        EXPECT_EQ(errorMessage<StateException>([&] { runTask(service(timeout).fetchLatest({})); }),
                  "Whitelist fetch timed out after 1 seconds.");
    }
}

TEST_F(RemoteWhitelistServiceTest, TransportFailuresAndOversizedBodiesAreNetworkErrors) {
    server.enqueue(envelopeReply("mixed_rules"));
    EXPECT_THROW(runTask(service(12s, trustingTestCa(1024)).fetchLatest({})), NetworkException);
    // Without the test CA the server's certificate is not trusted.
    server.enqueue(envelopeReply("mixed_rules"));
    EXPECT_THROW(runTask(service(12s, HttpsOptions{}).fetchLatest({})), NetworkException);
}

TEST(HttpRemoteWhitelistServiceConstructionTest, RequiresHttpsExceptOnLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"https://vpn.example.com/v1/whitelist", true},
        {"http://127.0.0.1:8080/v1/whitelist", true},
        {"http://vpn.example.com/v1/whitelist", false},
        {"vpn.example.com/v1/whitelist", false},
    };
    for (const auto& [url, accepted] : cases) {
        const auto make = [url] {
            HttpRemoteWhitelistService(QString::fromUtf8(url), 12s, QString());
        };
        if (accepted) {
            EXPECT_NO_THROW(make()) << url;
        } else {
            EXPECT_THROW(make(), ArgumentException) << url;
        }
    }
}

}  // namespace
}  // namespace tamrel
