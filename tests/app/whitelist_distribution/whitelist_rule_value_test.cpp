/*
 * Checks which whitelist rule values can be used and in what form. expectCases gives each value to
 * usableWhitelistValue, which returns the usable text or nothing, and to the quick check for its
 * type, isWhitelistAddressRange or isWhitelistDomainName, as UTF-16 and as UTF-8. The quick checks
 * tell whether a value can be taken unchanged, so they and the full function have to be altered
 * together. One test holds the table for address ranges; the other runs its table for both domain
 * and suffix rules.
 */
#include "whitelist_distribution/whitelist_rule_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tamrel {
namespace {

struct Case {
    QString value;
    std::optional<QString> usable;  // nothing: dropped
};

// Both the quick check on the text as it is and the full one agree on every case: the quick one
// takes exactly the values whose usable form is themselves.
void expectCases(WhitelistRuleType type, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(usableWhitelistValue(type, c.value), c.usable);
        const bool asIs = c.usable == c.value;
        // Goes by length, so a zero character inside a value reaches the UTF-8 check as well.
        const std::string utf8 = c.value.toStdString();
        if (type == WhitelistRuleType::cidr) {
            EXPECT_EQ(isWhitelistAddressRange(QStringView(c.value)), asIs);
            EXPECT_EQ(isWhitelistAddressRange(std::string_view(utf8)), asIs);
        } else {
            EXPECT_EQ(isWhitelistDomainName(QStringView(c.value)), asIs);
            EXPECT_EQ(isWhitelistDomainName(std::string_view(utf8)), asIs);
        }
    }
}

// Trimming applies to the ends alone: a space before the slash still drops the value. Leading
// zeros are refused both in the prefix and in an IPv4 part.
TEST(WhitelistRuleValueTest, AddressRangesAreIpAddressesWithPrefixesInRange) {
    const QString v6Full = QStringLiteral("2001:db8:0:0:0:0:0:1");
    expectCases(WhitelistRuleType::cidr,
                {
                    {"10.0.0.0/8", "10.0.0.0/8"},
                    {"0.0.0.0/0", "0.0.0.0/0"},
                    {"255.255.255.255/32", "255.255.255.255/32"},
                    {"192.0.2.1", "192.0.2.1"},
                    {"10.1.2.3/8", "10.1.2.3/8"},  // host bits set: Xray takes it
                    {"2001:db8::/32", "2001:db8::/32"},
                    {"::/0", "::/0"},
                    {"::", "::"},
                    {"::1/128", "::1/128"},
                    {"FFFF:abcd::/128", "FFFF:abcd::/128"},
                    {v6Full, v6Full},
                    {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7::"},
                    {"::ffff:192.0.2.1/120", "::ffff:192.0.2.1/120"},
                    {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:1.2.3.4"},
                    {" 10.0.0.0/8\t", "10.0.0.0/8"},
                    // Not addresses, or prefixes out of range.
                    {"300.1.1.1/99", std::nullopt},
                    {"300.1.1.1", std::nullopt},
                    {"10.0.0.0/33", std::nullopt},
                    {"2001:db8::/129", std::nullopt},
                    {"10.0.0.0/", std::nullopt},
                    {"/8", std::nullopt},
                    {"10.0.0.0/8/9", std::nullopt},
                    {"10.0.0.0/08", std::nullopt},
                    {"10.0.0.0/8a", std::nullopt},
                    {"10.0.0.0 /8", std::nullopt},
                    {QStringLiteral(u"10.0.0.0/\u0663"), std::nullopt},
                    {"010.0.0.0/8", std::nullopt},
                    {"1.2.3", std::nullopt},
                    {"1.2.3.4.5", std::nullopt},
                    {"1.2.3.", std::nullopt},
                    {"1..2.3", std::nullopt},
                    {"1.2.3.1000", std::nullopt},
                    {"g::/8", std::nullopt},
                    {"1:2:3:4:5:6:7:8:9", std::nullopt},
                    {"1:2:3:4:5:6:7", std::nullopt},
                    {"1:2:3:4:5:6:7:8::", std::nullopt},
                    {"1::2::3", std::nullopt},
                    {":::", std::nullopt},
                    {":1::", std::nullopt},
                    {"1:", std::nullopt},
                    {"12345::", std::nullopt},
                    {"1:2:3:4:5:6:7:1.2.3.4", std::nullopt},
                    {"::1.2.3", std::nullopt},
                    {"fe80::1%eth0", std::nullopt},
                    {"[::1]", std::nullopt},
                    {"a.example", std::nullopt},
                    {"", std::nullopt},
                    {"   ", std::nullopt},
                });
}

TEST(WhitelistRuleValueTest, DomainNamesAreLdhLabelsInAsciiForm) {
    // 63 characters is the most a DNS label may have; the table refuses the same name with 64.
    const QString longestLabel = QString(63, u'a') + QStringLiteral(".example");
    // Four labels of 62 and three dots make 251, and .c brings the name to 253, the longest one
    // taken. The table refuses it with one more c, at 254.
    const QString longestName = QStringList(4, QString(62, u'b')).join(u'.') + QStringLiteral(".c");
    // Both types go by the same rules, so one table serves them.
    for (const WhitelistRuleType type : {WhitelistRuleType::domain, WhitelistRuleType::suffix}) {
        SCOPED_TRACE(WhitelistRuleTypeJson::toJson(type).toStdString());
        expectCases(type,
                    {
                        {"a.example", "a.example"},
                        {"example", "example"},
                        {"Mixed-Case.Example", "Mixed-Case.Example"},
                        {"a-b.c0m", "a-b.c0m"},
                        {"10.0.0.1", "10.0.0.1"},
                        {"xn--bcher-kva.example", "xn--bcher-kva.example"},
                        {longestLabel, longestLabel},
                        {longestName, longestName},
                        {"  padded.example\n", "padded.example"},
                        // Other characters: the name's IDNA form, when it has one.
                        {QStringLiteral(u"b\u00fccher.example"), "xn--bcher-kva.example"},
                        {QStringLiteral(u"B\u00fccher.Example"), "xn--bcher-kva.example"},
                        {QStringLiteral(u"\U0001F600.example"), "xn--e28h.example"},
                        {QStringLiteral(u"a.co.\u0440\u0444"), "a.co.xn--p1ai"},
                        {QStringLiteral(u"\ue000.example"), std::nullopt},
                        {QStringLiteral(u"b\u00fccher .example"), std::nullopt},
                        // Not LDH labels.
                        {"has space.test", std::nullopt},
                        {"new\nline.test", std::nullopt},
                        {"a\"b", std::nullopt},
                        {"", std::nullopt},
                        {" ", std::nullopt},
                        {"under_score.example", std::nullopt},
                        {"*.example", std::nullopt},
                        {"a.bc/path", std::nullopt},
                        {"example.com:443", std::nullopt},
                        {".example", std::nullopt},
                        {"example.", std::nullopt},
                        {"a..example", std::nullopt},
                        {"-a.example", std::nullopt},
                        {"a-.example", std::nullopt},
                        {"2001:db8::1", std::nullopt},
                        {QString(64, u'a') + QStringLiteral(".example"), std::nullopt},
                        {longestName + QStringLiteral("c"), std::nullopt},
                        {QStringLiteral("a") + QChar(0) + QStringLiteral(".example"), std::nullopt},
                    });
    }
}

}  // namespace
}  // namespace tamrel
