/*
 * Checks how whitelist payloads and rules are read from and written to JSON, how rules compare,
 * hash and sort, and whether the readers of payload text agree. The reference is the tree reader,
 * parseJsonText followed by WhitelistPayload::fromJson, whose own behaviour the earlier tests pin
 * with literal results. The later tests hold fromJsonText, scanPayload and scanPayloadRuleValues
 * against it. For that, outcomeOf turns a result or a raised error into a comparable Outcome, and
 * expectReadersAgree runs the tree reader and fromJsonText over the same bytes.
 */
#include "whitelist_distribution/whitelist_models.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <functional>
#include <string_view>

#include "foundation/errors.h"
#include "support/error_message.h"
#include "support/whitelist_envelopes.h"
#include "whitelist_distribution/whitelist_json_scan.h"

namespace tamrel {
namespace {

// The input gives the known members in exactly the reverse of the order they are written in, adds
// an unknown one and puts value before type in the first rule. The output can match only if the
// writer follows its own order and the reader looks members up by name.
TEST(WhitelistPayloadTest, ReadsRulesInOrderAndWritesMembersInTableOrder) {
    const Json json = Json::parse(R"({"rules":[{"value":"10.0.0.0/8","type":"cidr"},
        {"type":"suffix","value":""},{"type":"domain","value":" A.example "}],
        "source_sha256":"s","source_path":"p","generated_at":"2026-03-01T14:00:00+02:00",
        "schema_version":-3,"extra":true})");
    const WhitelistPayload payload = WhitelistPayload::fromJson(json);

    // A negative version is read as it stands: the reader asks for an integer, not for a sensible
    // version.
    EXPECT_EQ(payload.schemaVersion, -3);
    // 14:00 at an offset of +02:00 is 12:00 UTC, so the offset has to be applied and not merely
    // accepted.
    EXPECT_EQ(payload.generatedAt, parseIso8601Instant(QStringLiteral("2026-03-01T12:00:00Z")));
    // The empty suffix and the spaces and capital in " A.example " show that reading neither
    // trims, folds case nor refuses a value.
    const QList<WhitelistRule> expected = {
        {WhitelistRuleType::cidr, QStringLiteral("10.0.0.0/8")},
        {WhitelistRuleType::suffix, QString()},
        {WhitelistRuleType::domain, QStringLiteral(" A.example ")},
    };
    EXPECT_EQ(payload.rules, expected);
    // Compared as one string, so a change in member order, spacing or date form shows up here. The
    // date is written in UTC with milliseconds, whatever offset it was read with.
    EXPECT_EQ(toCompactJson(payload.toJson()),
              R"({"schema_version":-3,"generated_at":"2026-03-01T12:00:00.000Z",)"
              R"("source_path":"p","source_sha256":"s","rules":[{"type":"cidr",)"
              R"("value":"10.0.0.0/8"},{"type":"suffix","value":""},{"type":"domain",)"
              R"("value":" A.example "}]})");
    // The written form must be readable again without loss, milliseconds in the date included.
    EXPECT_EQ(WhitelistPayload::fromJson(payload.toJson()), payload);
}

// Two exception types are told apart: a rule entry that is not an object raises a TypeException,
// while a missing, mistyped or unknown member value raises a FormatException. Either way no
// partial payload comes back, even when valid rules precede the bad one.
TEST(WhitelistPayloadTest, AnyMalformedMemberOrRuleFailsTheWholePayload) {
    const char* valid = R"("generated_at":"2026-03-01T12:00:00Z","source_path":"p",)"
                        R"("source_sha256":"s")";
    // Both arguments are raw JSON text, so "\"1\"" stands for a string, 1.0 for a number with a
    // fraction and {} for an object where a list belongs.
    const auto payload = [&](const std::string& schemaVersion, const std::string& rules) {
        return "{\"schema_version\":" + schemaVersion + "," + valid + ",\"rules\":" + rules + "}";
    };
    enum class Kind { format, type };
    struct Case {
        std::string json;
        Kind kind;
        const char* message;  // nullptr: any message
    };
    const char* invalidPayload = "Invalid whitelist payload JSON.";
    const char* invalidRule = "Invalid whitelist rule JSON.";
    // 18446744073709551615 is 2^64 - 1: a valid JSON integer, but too large for a signed 64-bit
    // version, so it must be refused rather than wrap to -1.
    const Case cases[] = {
        {payload("\"1\"", "[]"), Kind::format, invalidPayload},
        {payload("1.0", "[]"), Kind::format, invalidPayload},
        {payload("18446744073709551615", "[]"), Kind::format, invalidPayload},
        {payload("1", "{}"), Kind::format, invalidPayload},
        {R"({"schema_version":1,"generated_at":"2026-03-01T12:00:00Z","source_path":"p",)"
         R"("rules":[]})",
         Kind::format, invalidPayload},
        {R"({"schema_version":1,"generated_at":"2026-03-01T12:00:00Z","source_path":null,)"
         R"("source_sha256":"s","rules":[]})",
         Kind::format, invalidPayload},
        {R"({"schema_version":1,"generated_at":"yesterday","source_path":"p",)"
         R"("source_sha256":"s","rules":[]})",
         Kind::format, nullptr},
        {payload("1", R"([{"type":"domain","value":"a"},null])"), Kind::type, nullptr},
        {payload("1", R"([["domain","a"]])"), Kind::type, nullptr},
        {payload("1", R"([{"type":"domain","value":7}])"), Kind::format, invalidRule},
        {payload("1", R"([{"type":"domain"}])"), Kind::format, invalidRule},
        {payload("1", R"([{"type":null,"value":"a"}])"), Kind::format, invalidRule},
        {payload("1", R"([{"type":"domain","value":"a"},{"type":"Domain","value":"b"}])"),
         Kind::format, "Unsupported whitelist rule type: Domain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Parsed outside the try block, so that only an error raised while reading the payload can
        // count as the expected one.
        const Json json = Json::parse(c.json);
        try {
            WhitelistPayload::fromJson(json);
            // Reached only when fromJson returned normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error raised";
        } catch (const FormatException& error) {
            // The handler that was entered tells which type was raised; comparing it with the row
            // makes the wrong type fail even if the message is right.
            EXPECT_EQ(c.kind, Kind::format);
            if (c.message != nullptr) {
                EXPECT_EQ(error.message(), c.message);
            }
        } catch (const TypeException&) {
            EXPECT_EQ(c.kind, Kind::type);
        }
    }
    // The accepted side of the limits: version 0, an empty rule list and 2^63 - 1, the largest
    // version that fits.
    EXPECT_TRUE(WhitelistPayload::fromJson(Json::parse(payload("0", "[]"))).rules.isEmpty());
    EXPECT_EQ(
        WhitelistPayload::fromJson(Json::parse(payload("9223372036854775807", "[]"))).schemaVersion,
        9223372036854775807);
}

// Type names are matched as they stand, with no trimming or case folding.
TEST(WhitelistRuleTypeJsonTest, OnlyTheExactLowerCaseNamesAreKnown) {
    for (WhitelistRuleType type :
         {WhitelistRuleType::domain, WhitelistRuleType::suffix, WhitelistRuleType::cidr}) {
        // A round trip through both functions shows that name and type pair up for the three
        // types.
        EXPECT_EQ(WhitelistRuleTypeJson::fromJson(WhitelistRuleTypeJson::toJson(type)), type);
    }
    // The round trip would also hold for any other consistent set of names, so one name is pinned
    // literally.
    EXPECT_EQ(WhitelistRuleTypeJson::toJson(WhitelistRuleType::cidr), "cidr");
    // Wrong case, a space on either side, the empty name and an unknown one. The message repeats
    // the name unchanged, so " suffix" leaves two spaces after the colon.
    for (const char* name : {"Domain", "CIDR", " suffix", "suffix ", "", "ip"}) {
        EXPECT_EQ(test::errorMessage<FormatException>(
                      [&] { WhitelistRuleTypeJson::fromJson(QString::fromUtf8(name)); }),
                  QStringLiteral("Unsupported whitelist rule type: ") + QString::fromUtf8(name));
    }
}

TEST(WhitelistRuleTest, EqualityHashAndOrder) {
    const WhitelistRule a{WhitelistRuleType::domain, QStringLiteral("a.example")};
    const WhitelistRule sameAsA{WhitelistRuleType::domain, QStringLiteral("a.example")};
    const WhitelistRule suffixA{WhitelistRuleType::suffix, QStringLiteral("a.example")};
    EXPECT_EQ(a, sameAsA);
    // Equal rules need equal hashes, or a QSet could keep both.
    EXPECT_EQ(qHash(a), qHash(sameAsA));
    EXPECT_NE(a, suffixA);
    // Three rules go in and two remain: sameAsA falls together with a, while suffixA stays because
    // the type is part of the identity.
    EXPECT_EQ(QSet<WhitelistRule>({a, sameAsA, suffixA}).size(), 2);

    const auto rule = [](WhitelistRuleType type, QString value) {
        return WhitelistRule{type, std::move(value)};
    };
    using enum WhitelistRuleType;
    // Each pair is in ascending order.
    const std::pair<WhitelistRule, WhitelistRule> ascending[] = {
        {rule(domain, QStringLiteral("z")), rule(suffix, QStringLiteral("a"))},
        {rule(suffix, QStringLiteral("z")), rule(cidr, QStringLiteral("0"))},
        {rule(domain, QStringLiteral("B")), rule(domain, QStringLiteral("a"))},
        {rule(domain, QStringLiteral("9")), rule(domain, QStringLiteral("A"))},
        {rule(domain, QString()), rule(domain, QStringLiteral(" "))},
        // UTF-16 code units: a surrogate pair (U+1F600) sorts before U+E000, although its code
        // point, and so its UTF-8 bytes, are greater.
        {rule(domain, QString::fromUcs4(U"\U0001F600")), rule(domain, QString(QChar(0xE000)))},
    };
    // The type decides before the value: a domain "z" precedes a suffix "a", and a suffix "z"
    // precedes a cidr "0". Within a type the values compare by code unit and not alphabetically,
    // so "B" (0x42) comes before "a" (0x61) and "9" (0x39) before "A" (0x41). The empty value
    // comes first.
    for (const auto& [lower, higher] : ascending) {
        SCOPED_TRACE(lower.value.toStdString() + " < " + higher.value.toStdString());
        // Checked both ways round, because sorting needs the two answers to have opposite signs.
        // Only the sign is fixed, not the size of the number.
        EXPECT_LT(lower.compareTo(higher), 0);
        EXPECT_GT(higher.compareTo(lower), 0);
    }
    EXPECT_EQ(a.compareTo(sameAsA), 0);
}

// The text whose UTF-8 the bytes are, a leading byte order mark included (QString::fromUtf8
// would drop it).
QString textOf(const QByteArray& utf8) {
    // Stateless makes the decoder treat a sequence cut off at the end of the bytes as an error at
    // once, instead of keeping it for a later call that does not come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // decode() gives a proxy that converts when it becomes a QString. The QString return type
    // forces that here, while the decoder still exists.
    return decoder.decode(utf8);
}

// What a reader gives: the payload (nothing for JSON that is not an object), or the kind and
// message of its error.
struct Outcome {
    // Empty both after an error and for JSON that is not an object; the error text tells the two
    // apart.
    std::optional<WhitelistPayload> payload;
    // Empty when nothing was raised. Otherwise it begins with the exception's type, so it is not
    // empty even for an error without a message.
    QString error;
    bool operator==(const Outcome&) const = default;
};

// Runs one reader and catches the two exception types the readers are expected to raise. An
// exception outside those two passes through and fails the test that called it.
Outcome outcomeOf(const std::function<std::optional<WhitelistPayload>()>& read) {
    try {
        return {read(), QString()};
    } catch (const FormatException& error) {
        // The prefix makes the type part of the comparison: the same message raised as a
        // FormatException by one reader and a TypeException by the other counts as a difference.
        return {std::nullopt, QStringLiteral("format: ") + error.message()};
    } catch (const TypeException& error) {
        return {std::nullopt, QStringLiteral("type: ") + error.message()};
    }
}

// Needs no expected result from the caller, since the tree reader supplies it. This also means
// that a mistake shared by both readers passes, which is why some tests add literal checks.
void expectReadersAgree(const QByteArray& text) {
    // Cut to 300 bytes to keep a failure readable when the payload is long.
    SCOPED_TRACE(text.left(300).toStdString());
    // Decodes the bytes, parses the whole text into a tree and only then builds the payload, so an
    // error in the text comes before an error in a member.
    const Outcome tree = outcomeOf([&]() -> std::optional<WhitelistPayload> {
        const Json object = parseJsonText(textOf(text));
        return object.is_object() ? std::optional(WhitelistPayload::fromJson(object))
                                  : std::nullopt;
    });
    // Gets the undecoded bytes, so it has to deal with byte order marks and malformed UTF-8
    // itself.
    const Outcome streamed = outcomeOf([&] { return WhitelistPayload::fromJsonText(text); });
    // The two parts are compared separately, so a failure shows whether the error or the payload
    // differs.
    EXPECT_EQ(streamed.error, tree.error);
    EXPECT_EQ(streamed.payload, tree.payload);
}

TEST(WhitelistPayloadTextTest, AgreesWithTheTreeReaderOnTheSealedPayloads) {
    for (const char* name : {"mixed_rules", "empty_rules", "plaintext_not_json", "plaintext_array",
                             "capitalised_rule_type"}) {
        SCOPED_TRACE(name);
        expectReadersAgree(test::WhitelistEnvelopes::load().at(name).plaintext);
    }
    // Agreement would also hold if both readers lost the same rules, so the number of rules is
    // pinned too.
    EXPECT_EQ(
        WhitelistPayload::fromJsonText(test::WhitelistEnvelopes::load().at("mixed_rules").plaintext)
            ->rules.size(),
        15);
}

// The table mixes valid texts with broken ones. Where a list holds two faults, as with a "Domain"
// rule and a null, both orders appear, so a reader that reported a different fault than the tree
// reader would be noticed.
TEST(WhitelistPayloadTextTest, AgreesWithTheTreeReaderOnMalformedPayloads) {
    // Ends after a comma with the object still open: withRules completes it, and used alone it
    // serves as a text that breaks off.
    const std::string head = R"({"schema_version":1,"generated_at":"2026-03-01T12:00:00Z",)"
                             R"("source_path":"p","source_sha256":"s",)";
    // The argument is pasted in as raw text, so a row can close the list and go on with further
    // members, for example a second "rules" or "schema_version".
    const auto withRules = [&](const std::string& rules) {
        return head + "\"rules\":" + rules + "}";
    };
    const std::string texts[] = {
        withRules(R"([{"type":"domain","value":"a"},{"value":"b","type":"suffix","x":[1,{}]}])"),
        withRules(R"([])"),
        withRules(R"({})"),
        withRules(R"(null)"),
        withRules(R"([null])"),
        withRules(R"([[{"type":"domain","value":"a"}]])"),
        withRules(R"([{"type":"domain","value":"a"},7])"),
        withRules(R"([{"type":"domain","value":7}])"),
        withRules(R"([{"type":"domain","value":{"a":"b"}}])"),
        withRules(R"([{"type":["domain"],"value":"a"}])"),
        withRules(R"([{"type":"domain"}])"),
        withRules(R"([{"type":"Domain","value":"a"},null])"),
        withRules(R"([null,{"type":"Domain","value":"a"}])"),
        withRules(R"([{"type":"d\u006fmain","value":"\u00e9\ud83d\ude00\n"}])"),
        // A repeated member: the last one counts, in the payload and in a rule.
        withRules(R"([{"type":"ip","value":"a","type":"cidr"}])"),
        withRules(R"([{"type":"cidr","value":"a","value":null}])"),
        withRules(R"([null],"rules":[{"type":"domain","value":"a"}])"),
        withRules(R"([{"type":"domain","value":"a"}],"rules":{})"),
        withRules(R"([{"type":"domain","value":"a"}],"schema_version":"1")"),
        R"({"schema_version":"1","schema_version":2,"generated_at":"2026-03-01T12:00:00Z",)"
        R"("source_path":"p","source_sha256":"s","rules":[]})",
        // The members are checked before the date, the date before the rules, and the text is
        // parsed to its end before any of them.
        R"({"schema_version":1,"generated_at":"soon","source_path":"p","source_sha256":"s",)"
        R"("rules":[null]})",
        R"({"schema_version":1,"generated_at":"soon","source_path":"p","rules":[null]})",
        R"({"rules":[null],"schema_version":1,"generated_at":"2026-03-01T12:00:00Z"})",
        withRules(R"([null])") + ",",
        withRules(R"([{"type":"Domain","value":"a"}])") + " x",
        head,
        // Integers: only those that fit in 64 signed bits.
        R"({"schema_version":9223372036854775808,"generated_at":"2026-03-01T12:00:00Z",)"
        R"("source_path":"p","source_sha256":"s","rules":[]})",
        R"({"schema_version":-9223372036854775808,"generated_at":"2026-03-01T12:00:00Z",)"
        R"("source_path":"p","source_sha256":"s","rules":[]})",
        R"({"schema_version":-0,"generated_at":"2026-03-01T12:00:00Z",)"
        R"("source_path":"p","source_sha256":"s","rules":[]})",
        R"({"schema_version":1e0,"generated_at":"2026-03-01T12:00:00Z",)"
        R"("source_path":"p","source_sha256":"s","rules":[]})",
        R"({"schema_version":1e999})",
        // Not an object, or not JSON.
        "[]",
        "\"rules\"",
        "null",
        "",
        " \t\r\n",
        "{",
        "{\"rules\":[}",
        "\xEF\xBB\xBF{}",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        "{\"a\":\"\xC3\"}",
        "{} {}",
    };
    for (const std::string& text : texts) {
        expectReadersAgree(QByteArray::fromStdString(text));
    }
}

// The quick reader takes the plain text the service writes and leaves everything else to the
// general reader; what it takes, it must read exactly as the tree reader does.
TEST(WhitelistPayloadTextTest, TheQuickReaderAgreesWithTheTreeReaderOrLeavesTheText) {
    // Carries no brace and no trailing comma, unlike the head of the test above, so that rows can
    // place other members before or after it.
    const std::string members = R"("schema_version":7,"generated_at":"2026-03-01T12:00:00Z",)"
                                R"("source_path":"p","source_sha256":"s")";
    // The rules come last, so whatever a row appends to them follows the regular members. A
    // "schema_version" added there is a repeat, and being the last it is the one that counts.
    const auto payload = [&](const std::string& rules) {
        return "{" + members + ",\"rules\":" + rules + "}";
    };
    // The value lands between the quotes unescaped, so a row can pass an escape sequence or raw
    // bytes.
    const auto rule = [](const std::string& value) {
        return R"([{"type":"domain","value":")" + value + R"("}])";
    };
    // Being taken does not mean being valid: {"schema_version":1} is taken and then refused with
    // an error, which has to be the tree reader's.
    struct Case {
        std::string text;
        bool quick;  // whether the quick reader takes it
    };
    // Several rows sit on either side of a limit. A version of 18 digits is taken, while
    // 9223372036854775807 with its 19 is left although it would fit. In UTF-8, U+E000, U+FFFF and
    // U+10FFFF are taken raw, while the bytes that would give the surrogate U+D800, U+110000 or an
    // overlong form, such as E0 9F BF for U+07FF, are left.
    const Case cases[] = {
        {payload(R"([{"type":"domain","value":"a"},{"type":"suffix","value":""},)"
                 R"({"type":"cidr","value":"10.0.0.0/8"}])"),
         true},
        {payload("[]"), true},
        // The compact form of a rule, and ones that only begin like it.
        {payload(R"([{"type":"domain","value":"a"},{"type":"domain","value":"a","value":"b"},)"
                 R"({"type":"suffix","value":"c"} ,{"type": "cidr","value": "d"},)"
                 R"({"type":"cidr" ,"value":"e"},{"type":"cidr","value":"f" }])"),
         true},
        {payload(R"([{"type":"domain","value":7}])"), false},
        {payload(R"([{"type":"host","value":"a"}])"), false},
        {" \t\r\n{ \"rules\" : [ { \"value\" : \"a\" , \"type\" : \"cidr\" } ] , " + members +
             " } \n",
         true},
        // Members: unknown ones of any plain kind, repeats (the last counts), mistyped ones.
        {payload(R"([{"x":null,"type":"ip","value":1,"type":"domain","value":"b","y":-5}])"), true},
        {"{\"extra\":true,\"more\":false,\"n\":null,\"i\":123,\"s\":\"t\"," + members +
             ",\"rules\":[]}",
         true},
        {"{\"rules\":null,\"rules\":[{\"type\":\"domain\",\"value\":\"a\"}]," + members + "}",
         true},
        {payload(R"([{"type":"domain","value":"a"}],"rules":[])"), true},
        {payload(R"([],"rules":7)"), true},
        {payload(R"([],"schema_version":"7")"), true},
        {payload(R"([],"source_path":null)"), true},
        {payload(R"([],"generated_at":"soon")"), true},
        {"{}", true},
        {R"({"schema_version":1})", true},
        {payload("[],\"schema_version\":-0"), true},
        {payload("[],\"schema_version\":-999999999999999999"), true},
        {payload("[],\"schema_version\":999999999999999999"), true},
        // UTF-8 that JSON text allows, raw.
        {payload(rule("\xC3\xA9\xE2\x82\xAC\xEE\x80\x80\xEF\xBF\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"
                      "\x7F")),
         true},
        // Escapes are the general reader's.
        {payload(rule(R"(\u0041)")), false},
        {payload(rule(R"(a\/b)")), false},
        {payload(rule(R"(\ud83d\ude00)")), false},
        {payload(rule(R"(\ud800)")), false},
        {payload(rule(R"(\x)")), false},
        {"{\"r\\u0075les\":[]," + members + "}", false},
        // Bytes that are not well-formed UTF-8, and control characters.
        {payload(rule("\xC0\x80")), false},
        {payload(rule("\xC3")), false},
        {payload(rule("\xED\xA0\x80")), false},
        {payload(rule("\xE0\x9F\xBF")), false},
        {payload(rule("\xF0\x8F\xBF\xBF")), false},
        {payload(rule("\xF4\x90\x80\x80")), false},
        {payload(rule("\xF8\x88\x80\x80\x80")), false},
        {payload(rule("\x80")), false},
        {payload(rule("a\tb")), false},
        {payload(rule(std::string("a\0b", 3))), false},
        // Numbers beyond 18 digits, with a fraction or exponent, or malformed.
        {payload("[],\"schema_version\":9223372036854775807"), false},
        {payload("[],\"schema_version\":9223372036854775808"), false},
        {payload("[],\"schema_version\":1.0"), false},
        {payload("[],\"schema_version\":1e2"), false},
        {payload("[],\"schema_version\":1E2"), false},
        {payload("[],\"schema_version\":01"), false},
        {payload("[],\"schema_version\":-"), false},
        {payload("[],\"schema_version\":+1"), false},
        {payload("[],\"schema_version\":1e999"), false},
        // Rules that are not valid, nesting the quick reader does not take.
        {payload("[null]"), false},
        {payload(R"([["domain","a"]])"), false},
        {payload(R"([{"type":"Domain","value":"a"}])"), false},
        {payload(R"([{"type":"domain"}])"), false},
        {payload(R"([{"type":"domain","value":null}])"), false},
        {payload(R"([{"type":"domain","value":"a","x":{}}])"), false},
        {payload("{}"), false},
        {payload("[],\"extra\":[]"), false},
        // Not JSON, or not an object.
        {payload("[]") + ",", false},
        {payload("[]") + "}", false},
        {payload(R"([{"type":"domain","value":"a"},])"), false},
        {payload("[]") + " x", false},
        {payload("[],\"n\":nul"), false},
        {payload("[],\"n\":nulls"), false},
        {payload("[],\"n\":true1"), false},
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},
        {"{\"a\":\"b", false},
        {"{", false},
        {"\xEF\xBB\xBF{}", false},
        {"[]", false},
        {"null", false},
        {"", false},
        {" ", false},
    };
    for (const Case& c : cases) {
        // The std::string carries its length, so the row with a zero byte inside its value arrives
        // whole.
        const QByteArray text = QByteArray::fromStdString(c.text);
        SCOPED_TRACE(c.text);
        const Outcome tree = outcomeOf([&]() -> std::optional<WhitelistPayload> {
            const Json object = parseJsonText(textOf(text));
            return object.is_object() ? std::optional(WhitelistPayload::fromJson(object))
                                      : std::nullopt;
        });
        // An empty result without an error is the quick reader's way of leaving a text to the
        // general one.
        const Outcome quick = outcomeOf([&] { return whitelist_json::scanPayload(text); });
        // An error counts as taken, because the quick reader then gives a final answer instead of
        // passing the text on.
        const bool taken = quick.payload.has_value() || !quick.error.isEmpty();
        EXPECT_EQ(taken, c.quick);
        if (taken) {
            EXPECT_EQ(quick.error, tree.error);
            EXPECT_EQ(quick.payload, tree.payload);
        }
        // Run for taken and left texts alike, so fromJsonText is held to the tree reader whichever
        // way a text goes.
        expectReadersAgree(text);

        // The rule values alone: taken and refused alike, and the same values.
        const Outcome values = outcomeOf([&]() -> std::optional<WhitelistPayload> {
            // The scanned values are string views, which own nothing. They are copied into
            // QStrings below while text is still alive.
            const std::optional<whitelist_json::ScannedRuleValues> scanned =
                whitelist_json::scanPayloadRuleValues(text);
            if (!scanned) {
                return std::nullopt;
            }
            // Rebuilt as a payload so that outcomeOf can handle this scan as well. The source path
            // and hash keep their defaults and are therefore not compared below.
            WhitelistPayload rulesOnly;
            rulesOnly.schemaVersion = scanned->schemaVersion;
            rulesOnly.generatedAt = scanned->generatedAt;
            for (const WhitelistRuleType type :
                 {WhitelistRuleType::domain, WhitelistRuleType::suffix, WhitelistRuleType::cidr}) {
                // The enum's number serves as the index, so byType needs a slot for each of the
                // three types.
                for (const std::string_view value : scanned->byType[static_cast<size_t>(type)]) {
                    rulesOnly.rules.append(
                        {type,
                         QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))});
                }
            }
            return rulesOnly;
        });
        EXPECT_EQ(values.error, quick.error);
        EXPECT_EQ(values.payload.has_value(), quick.payload.has_value());
        if (values.payload && quick.payload) {
            QList<WhitelistRule> byType = quick.payload->rules;
            // The scan by type loses how rules of different types were interleaved, so the full
            // list is grouped the same way first. The sort must be stable to keep the text's order
            // within a type: suffix x, domain y, suffix z becomes y, x, z.
            std::stable_sort(byType.begin(), byType.end(),
                             [](const auto& a, const auto& b) { return a.type < b.type; });
            EXPECT_EQ(values.payload->rules, byType);
            EXPECT_EQ(values.payload->schemaVersion, quick.payload->schemaVersion);
            EXPECT_EQ(values.payload->generatedAt, quick.payload->generatedAt);
        }
    }
}

// The quick reader's scan of text goes eight bytes at a time: a special byte at every place
// of such a block, and at its end, must still be seen.
TEST(WhitelistPayloadTextTest, TheQuickReaderSeesSpecialBytesAtEveryPlace) {
    // Breaks off just after the opening quote of a value; the loop supplies the value and the
    // closing characters.
    const std::string head = R"({"schema_version":1,"generated_at":"2026-03-01T12:00:00Z",)"
                             R"("source_path":"p","source_sha256":"s","rules":[)"
                             R"({"type":"domain","value":")";
    // An escape, a control character, a whole two-byte character, the first byte of one without
    // its second, and a quote that ends the value early.
    for (const std::string special : {"\\n", "\x01", "\xC3\xA9", "\xC3", "\""}) {
        // Seventeen filler bytes make two blocks of eight and one byte over. Inserting at 0 to 16
        // puts the special byte at each offset of both blocks and at the start of the third; a
        // two-byte one inserted at 7 fills offsets 7 and 8, across a block's edge.
        for (size_t at = 0; at < 17; ++at) {
            std::string value(17, 'v');
            value.insert(at, special);
            expectReadersAgree(QByteArray::fromStdString(head + value + "\"}]}"));
        }
    }
}

}  // namespace
}  // namespace tamrel
