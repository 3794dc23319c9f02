/*
 * Builds Xray configurations from drafts and checks them in two ways: as parsed JSON where
 * structure matters, and as raw text where layout, escaping or number form matters. Most drafts
 * start from kDefaults and change only the fields under test. The whitelist table goes through
 * whitelistDraft, build and splitItems, which reduces the routing rules to two lists that can be
 * compared directly.
 */
#include "services/xray_config_builder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "foundation/json_text.h"

namespace tamrel {
namespace {

const VpnDraftDefaults kDefaults{
    .serverHost = QStringLiteral("default.example"),
    .realityServerName = QStringLiteral("sni-default.example"),
    .formerServerHost = QStringLiteral("former.example"),
    .firstFormerServerName = QStringLiteral("sni-first.example"),
    .secondFormerServerName = QStringLiteral("sni-second.example"),
};

const QString kAccessLog = QStringLiteral("/var/log/xray-access.log");
const QString kErrorLog = QStringLiteral("/var/log/xray-error.log");

VpnDraft whitelistDraft(const QStringList& entries, const QStringList& suffixRules) {
    return VpnDraft(kDefaults).copyWith(
        {.whitelistEntries = entries, .whitelistSuffixRules = suffixRules});
}

// Parsing throws on malformed output, so a broken document fails the test before its content is
// looked at.
Json build(const VpnDraft& draft) {
    return Json::parse(buildXrayConfigJson(draft, kAccessLog, kErrorLog).toStdString());
}

// The split inbound's domain and IP items; an absent rule gives an empty list.
struct SplitItems {
    std::vector<std::string> domain;
    std::vector<std::string> ip;
};

// Checks the shape of the routing rules while collecting their items. It uses EXPECT because
// gtest's ASSERT macros need a function that returns void.
SplitItems splitItems(const Json& config) {
    const Json& rules = config["routing"]["rules"];
    EXPECT_EQ(rules[0]["inboundTag"], Json::array({"full-vpn-socks"}));
    SplitItems items;
    // Rule 0 belongs to the full-VPN inbound, so the split rules start at index 1; with an empty
    // whitelist the loop does not run and both lists stay empty.
    for (std::size_t i = 1; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i]["inboundTag"], Json::array({"split-socks"}));
        // The key is looked for first because indexing a const Json with an absent key is
        // undefined.
        const char* list = rules[i].contains("domain") ? "domain" : "ip";
        // The IP rule follows the domain rule, and neither is written empty.
        EXPECT_TRUE(i == 1 || std::string(list) == "ip");
        EXPECT_FALSE(rules[i][list].empty());
        (std::string(list) == "domain" ? items.domain : items.ip) =
            rules[i][list].get<std::vector<std::string>>();
    }
    return items;
}

TEST(XrayConfigBuilderTest, MatchesTheHandWrittenExampleByteForByte) {
    QFile file(QStringLiteral(TAMREL_TEST_DATA_DIR "/xray/example_config.json"));
    // Opened without the Text flag, so line endings are not translated and the comparison really
    // is byte for byte.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected = file.readAll();

    // Surrounding blanks on the server fields are trimmed away in the document.
    const VpnDraft draft = VpnDraft(kDefaults).copyWith({
        .clientId = QStringLiteral(" 0f0e0d0c-0b0a-0908-0706-050403020100\t"),
        .fingerprint = QStringLiteral(" chrome"),
        .flow = QStringLiteral("xtls-rprx-vision "),
        .network = QStringLiteral(" tcp "),
        .realityPassword = QStringLiteral("cHVibGljLWtleS1vZi10aGUtc2VydmVy "),
        .serverAddress = QStringLiteral("  vpn.example.net "),
        .serverName = QStringLiteral("www.example.com\n"),
        .serverPort = 443,
        .shortId = QStringLiteral(" 0123abcd"),
        .transportSecurity = QStringLiteral("\treality"),
        .whitelistEntries = QStringList{"10.0.0.0/8", "2001:db8::/32", "a.bc", "x.a.bc", "a.co.xy"},
        .whitelistSuffixRules = QStringList{"q.rs"},
    });
    // Windows paths bring backslashes into the log section, which the document has to hold
    // doubled.
    const QString config = buildXrayConfigJson(
        draft, QStringLiteral(R"(C:\Users\Ann\AppData\Local\Tamrel\xray-access.log)"),
        QStringLiteral(R"(C:\Users\Ann\AppData\Local\Tamrel\xray-error.log)"));
    EXPECT_EQ(config.toUtf8(), expected);
}

// In this table a name gets a domain: item beside its full: item when it has two labels, as a.bc,
// or three with a middle label such as com, co or org before a last label of two characters. So
// a.com.xy gets both, while a.gov.xyz and a.co.x miss on the last label's length, x.a.co.xy on the
// number of labels, and A.CO.XY and a.COM.xy on their capitals.
TEST(XrayConfigBuilderTest, ClassifiesTheWhitelistIntoDomainAndIpItems) {
    struct Case {
        QStringList entries;
        QStringList suffixRules;
        // Listed in the order written: full: items in entry order with repeats kept, then domain:
        // items drawn from the entries without repeats, then those from the suffix rules. The
        // entries a.bc, x.y, a.bc therefore give three full: items but two domain: items.
        std::vector<std::string> domain;
        // Addresses and ranges are trimmed but otherwise stay as entered, so FFFF:abcd::/128 keeps
        // its capitals.
        std::vector<std::string> ip;
    };
    const std::vector<Case> cases = {
        {{}, {}, {}, {}},
        {{" 10.0.0.0/8 ", "\ta.bc "}, {}, {"full:a.bc", "domain:a.bc"}, {"10.0.0.0/8"}},
        {{"::/0", "FFFF:abcd::/128", "1.2.3.4/32"},
         {},
         {},
         {"::/0", "FFFF:abcd::/128", "1.2.3.4/32"}},
        // Near misses of the address-range form are neither: a stored record may hold values
        // from before they were checked, and Xray would refuse the whole configuration for one.
        // A plain address is an IP item.
        {{"10.0.0.0/", "/8", "10.0.0.0/8/9", "g::/8", "10.0.0.0 /8", "10.0.0.0/8a",
          QStringLiteral(u"10.0.0.0/\u0663"), "300.1.1.1/99", "10.0.0.0/33", "1.2.3.4"},
         {},
         {},
         {"1.2.3.4"}},
        // Nor are texts that are no domain name; suffix rules are checked alike.
        {{"a.bc/path", "   ", "has space.test", "new\nline.test", "a\"b", "_x.example"},
         {"", "domain:", " ", "*.q.rs", "q.rs"},
         {"domain:q.rs"},
         {}},
        {{"a.bc", "x.y", "a.bc"},
         {},
         {"full:a.bc", "full:x.y", "full:a.bc", "domain:a.bc", "domain:x.y"},
         {}},
        // Suffix rules are written trimmed, repeats included.
        {{}, {" q.rs", " q.rs"}, {"domain:q.rs", "domain:q.rs"}, {}},
        {{"a.com.xy", "a.gov.xyz", "A.CO.XY", "a.COM.xy", "x.a.co.xy", "a.co.x", "a", "a..bc",
          ".a.bc.", "a.org.uk"},
         {},
         {"full:a.com.xy", "full:a.gov.xyz", "full:A.CO.XY", "full:a.COM.xy", "full:x.a.co.xy",
          "full:a.co.x", "full:a", "full:a.org.uk", "domain:a.com.xy", "domain:a.org.uk"},
         {}},
        // Names in other scripts go in their ASCII form; the last label's length counts the
        // characters it stands for, not its ASCII form's or UTF-16 units.
        {{QStringLiteral(u"a.co.\u0440\u0444"), QStringLiteral(u"a.co.\U0001F600"),
          QStringLiteral(u"a.co.\U0001F600\U0001F600"), "a.co.xn--p1ai"},
         {QStringLiteral(u"b\u00fccher.example")},
         {"full:a.co.xn--p1ai", "full:a.co.xn--e28h", "full:a.co.xn--e28ha", "full:a.co.xn--p1ai",
          "domain:a.co.xn--p1ai", "domain:a.co.xn--e28ha", "domain:xn--bcher-kva.example"},
         {}},
        {{"b.example.com", "10.1.0.0/16", "a.bc"},
         {"c.de"},
         {"full:b.example.com", "full:a.bc", "domain:a.bc", "domain:c.de"},
         {"10.1.0.0/16"}},
    };
    for (const Case& c : cases) {
        const SplitItems items = splitItems(build(whitelistDraft(c.entries, c.suffixRules)));
        // The joined entries are printed on failure to tell which row of the table broke.
        EXPECT_EQ(items.domain, c.domain) << c.entries.join(u',').toStdString();
        EXPECT_EQ(items.ip, c.ip) << c.entries.join(u',').toStdString();
    }
}

TEST(XrayConfigBuilderTest, EscapesTextsAsStandardJson) {
    // Every escaping rule at once; an independent writer (nlohmann's) must produce the same text,
    // and reading it back must give the original values. As a whitelist value the text is no
    // domain name and is left out.
    const QString awkward =
        QStringLiteral(u"q\"b\\s/c\x01\x1f\b\f\n\r\t\x7f \u00e9\u4e2d\U0001F600e");
    // The same text goes through a plain field, both whitelist lists and, below, a log path, so
    // the writer meets it in several places.
    const VpnDraft draft =
        VpnDraft(kDefaults).copyWith({.clientId = awkward,
                                      .whitelistEntries = QStringList{awkward},
                                      .whitelistSuffixRules = QStringList{awkward}});
    const QString text = buildXrayConfigJson(draft, awkward, QStringLiteral(u"C:\\x\\y"));
    const Json config = Json::parse(text.toStdString());
    // dump(2) indents by two spaces and leaves non-ASCII characters as they are, so this equality
    // fixes the layout and key order along with the escapes.
    EXPECT_EQ(QString::fromStdString(config.dump(2)), text);

    const std::string value = awkward.toStdString();
    EXPECT_EQ(config["log"]["access"], value);
    EXPECT_EQ(config["log"]["error"], "C:\\x\\y");
    EXPECT_EQ(config["outbounds"][1]["settings"]["vnext"][0]["users"][0]["id"], value);
    // Only the full-VPN rule is left: the awkward text yielded no item, and a split rule is not
    // written empty.
    EXPECT_EQ(config["routing"]["rules"].size(), 1u);
    // Characters below 0x20 are escaped, in the short form where JSON has one, while 0x7f and the
    // accented letter pass through. The blank after \x7f in the literal ends the hex escape, which
    // would otherwise take in following hex digits.
    EXPECT_TRUE(text.contains(QStringLiteral(u"\\u0001\\u001f\\b\\f\\n\\r\\t\x7f \u00e9")));
    // JSON permits an escaped slash, but the writer leaves it plain.
    EXPECT_TRUE(text.contains(QStringLiteral(u"s/c")));
}

TEST(XrayConfigBuilderTest, WritesTextsThatEscapeToManyTimesTheirLength) {
    // Escapes make the text six times longer than the size the writer sets out with.
    const QString awkward(600000, QChar(1));
    // With two such fields the escapes alone come to 2 x 600,000 x 6 = 7,200,000 characters, so
    // the output has to grow while it is being written.
    const QString text =
        buildXrayConfigJson(VpnDraft(kDefaults).copyWith({.clientId = awkward, .shortId = awkward}),
                            kAccessLog, kErrorLog);
    const Json config = Json::parse(text.toStdString());
    EXPECT_EQ(QString::fromStdString(config.dump(2)), text);
    EXPECT_EQ(config["outbounds"][1]["settings"]["vnext"][0]["users"][0]["id"],
              awkward.toStdString());
}

TEST(XrayConfigBuilderTest, EscapesLoneSurrogatesAndKeepsPairs) {
    // A high half before a letter, a low half after one, a whole pair, and a high half at the very
    // end, where there is no next character to look at.
    const QString text = QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00) +
                         QStringLiteral(u"\U0001F600") + QChar(0xDBFF);
    const QString config =
        buildXrayConfigJson(VpnDraft(kDefaults).copyWith({.shortId = text}), kAccessLog, kErrorLog);
    // The text is searched instead of parsed because nlohmann's parser rejects a high surrogate
    // escape that no low one follows.
    EXPECT_TRUE(
        config.contains(QStringLiteral(u"\"shortId\": \"\\ud800a\\udc00\U0001F600\\udbff\"")));
}

TEST(XrayConfigBuilderTest, WritesPortsAsComputed) {
    struct Case {
        const char* stored;
        const char* split;
        const char* full;
    };
    // The full-VPN port is the split port plus one, so 65534 is the highest stored value that
    // leaves room for both.
    for (const Case& c : std::vector<Case>{
             {"10808", "10808", "10809"},
             {"1", "1", "2"},
             {"65534", "65534", "65535"},
             // Stored ports without a port after them are read as the default.
             {"65535", "10808", "10809"},
             {"-1", "10808", "10809"},
             {"9223372036854775807", "10808", "10809"},
             {"-9223372036854775808", "10808", "10809"},
         }) {
        // The number is spliced in as text, so the JSON parser meets the 64-bit extremes just as a
        // stored record would hold them. Adding one to the largest would overflow, which is why
        // the range has to be checked before the second port is computed.
        const VpnDraft draft = VpnDraft::fromJson(
            Json::parse(std::string(R"({"localSocksPort":)") + c.stored + R"(,"serverPort":0})"),
            kDefaults);
        const QString config = buildXrayConfigJson(draft, kAccessLog, kErrorLog);
        // The port is matched together with the lines after it, up to the tag, so a right number
        // on the wrong inbound does not pass.
        EXPECT_TRUE(config.contains(QStringLiteral("\"port\": %1,\n      \"protocol\": \"socks\",\n"
                                                   "      \"tag\": \"split-socks\"")
                                        .arg(QLatin1String(c.split))))
            << c.stored;
        EXPECT_TRUE(config.contains(QStringLiteral("\"port\": %1,\n      \"protocol\": \"socks\",\n"
                                                   "      \"tag\": \"full-vpn-socks\"")
                                        .arg(QLatin1String(c.full))))
            << c.stored;
        // A server port of 0 is written as stored; unlike the local port, it does not fall back to
        // a default.
        EXPECT_TRUE(config.contains(QStringLiteral("\"port\": 0,\n            \"users\"")));
    }
}

TEST(XrayConfigBuilderTest, IgnoresTheFieldsThatDoNotShapeTheTunnel) {
    // An empty object leaves all fields at their defaults.
    const VpnDraft plain = VpnDraft::fromJson(Json::object(), kDefaults);
    const VpnDraft other =
        VpnDraft::fromJson(Json::parse(R"({"useFullAccess":true,"whitelistPayloadSha256":"ab12",
            "xrayBinaryPath":"C:/xray.exe","selectedRegionId":"de-1",
            "whitelistIpUsage":{"10.0.0.1":{"firstSeenAt":"2026-01-01T00:00:00Z"}}})"),
                           kDefaults);
    // Without this check the equality below would also hold if fromJson had ignored the fields.
    ASSERT_NE(plain, other);
    EXPECT_EQ(buildXrayConfigJson(other, kAccessLog, kErrorLog),
              buildXrayConfigJson(plain, kAccessLog, kErrorLog));
}

}  // namespace
}  // namespace tamrel
