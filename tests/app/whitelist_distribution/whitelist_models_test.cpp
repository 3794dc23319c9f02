#include "whitelist_distribution/whitelist_models.h"

#include <gtest/gtest.h>

#include <QSet>

#include "errors.h"
#include "support/error_message.h"

namespace tamrel {
namespace {

TEST(WhitelistPayloadTest, ReadsRulesInOrderAndWritesMembersInTableOrder) {
    const Json json = Json::parse(R"({"rules":[{"value":"10.0.0.0/8","type":"cidr"},
        {"type":"suffix","value":""},{"type":"domain","value":" A.example "}],
        "source_sha256":"s","source_path":"p","generated_at":"2026-03-01T14:00:00+02:00",
        "schema_version":-3,"extra":true})");
    const WhitelistPayload payload = WhitelistPayload::fromJson(json);

    EXPECT_EQ(payload.schemaVersion, -3);
    EXPECT_EQ(payload.generatedAt, parseIso8601Instant(QStringLiteral("2026-03-01T12:00:00Z")));
    const QList<WhitelistRule> expected = {
        {WhitelistRuleType::cidr, QStringLiteral("10.0.0.0/8")},
        {WhitelistRuleType::suffix, QString()},
        {WhitelistRuleType::domain, QStringLiteral(" A.example ")},
    };
    EXPECT_EQ(payload.rules, expected);
    EXPECT_EQ(toCompactJson(payload.toJson()),
              R"({"schema_version":-3,"generated_at":"2026-03-01T12:00:00.000Z",)"
              R"("source_path":"p","source_sha256":"s","rules":[{"type":"cidr",)"
              R"("value":"10.0.0.0/8"},{"type":"suffix","value":""},{"type":"domain",)"
              R"("value":" A.example "}]})");
    EXPECT_EQ(WhitelistPayload::fromJson(payload.toJson()), payload);
}

TEST(WhitelistPayloadTest, AnyMalformedMemberOrRuleFailsTheWholePayload) {
    const char* valid = R"("generated_at":"2026-03-01T12:00:00Z","source_path":"p",)"
                        R"("source_sha256":"s")";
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
        const Json json = Json::parse(c.json);
        try {
            WhitelistPayload::fromJson(json);
            ADD_FAILURE() << "no error raised";
        } catch (const FormatException& error) {
            EXPECT_EQ(c.kind, Kind::format);
            if (c.message != nullptr) {
                EXPECT_EQ(error.message(), c.message);
            }
        } catch (const TypeException&) {
            EXPECT_EQ(c.kind, Kind::type);
        }
    }
    EXPECT_TRUE(WhitelistPayload::fromJson(Json::parse(payload("0", "[]"))).rules.isEmpty());
    EXPECT_EQ(
        WhitelistPayload::fromJson(Json::parse(payload("9223372036854775807", "[]"))).schemaVersion,
        9223372036854775807);
}

TEST(WhitelistRuleTypeJsonTest, OnlyTheExactLowerCaseNamesAreKnown) {
    for (WhitelistRuleType type :
         {WhitelistRuleType::domain, WhitelistRuleType::suffix, WhitelistRuleType::cidr}) {
        EXPECT_EQ(WhitelistRuleTypeJson::fromJson(WhitelistRuleTypeJson::toJson(type)), type);
    }
    EXPECT_EQ(WhitelistRuleTypeJson::toJson(WhitelistRuleType::cidr), "cidr");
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
    EXPECT_EQ(qHash(a), qHash(sameAsA));
    EXPECT_NE(a, suffixA);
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
    for (const auto& [lower, higher] : ascending) {
        SCOPED_TRACE(lower.value.toStdString() + " < " + higher.value.toStdString());
        EXPECT_LT(lower.compareTo(higher), 0);
        EXPECT_GT(higher.compareTo(lower), 0);
    }
    EXPECT_EQ(a.compareTo(sameAsA), 0);
}

}  // namespace
}  // namespace tamrel
