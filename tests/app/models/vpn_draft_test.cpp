#include "models/vpn_draft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <utility>

namespace tamrel {
namespace {

// The former names differ from the current one, so a migration is visible in the loaded text. The
// ports that take part in it are not given here; the rows of the migration test spell them out.
const VpnDraftDefaults kDefaults{
    .serverHost = QStringLiteral("now.example"),
    .realityServerName = QStringLiteral("sni-now.example"),
    .formerServerHost = QStringLiteral("then.example"),
    .firstFormerServerName = QStringLiteral("sni-first.example"),
    .secondFormerServerName = QStringLiteral("sni-second.example"),
};

// Leniency applies to the members, so the text itself has to be valid JSON.
VpnDraft read(const char* json) {
    return VpnDraft::fromJson(Json::parse(json), kDefaults);
}

TEST(VpnDraftTest, TheEmptyObjectAndUnusableMembersGiveTheDefaults) {
    const VpnDraft defaults(kDefaults);
    EXPECT_EQ(read("{}"), defaults);
    EXPECT_EQ(VpnDraft::fromJson(Json::array(), kDefaults), defaults);
    EXPECT_EQ(read(R"({"serverAddress":" ","serverPort":443.5,"serverName":"","flow":7,
        "clientId":null,"localSocksPort":null,"whitelistEntries":"a.example",
        "whitelistIpUsage":[],"useFullAccess":true,"connectAtStart":"true"})"),
              defaults);
    EXPECT_EQ(defaults.toJson().dump(),
              R"({"whitelistEntries":[],"whitelistSuffixRules":[],"whitelistPayloadSha256":"",)"
              R"("whitelistIpUsage":{},"useFullAccess":false,"xrayBinaryPath":"",)"
              R"("serverAddress":"now.example","serverPort":8443,"serverName":"sni-now.example",)"
              R"("flow":"xtls-rprx-vision","fingerprint":"chrome","transportSecurity":"reality",)"
              R"("network":"tcp","clientId":"","realityPassword":"","shortId":"",)"
              R"("localSocksHost":"127.0.0.1","localSocksPort":10808,"selectedRegionId":"",)"
              R"("connectAtStart":false})");
}

TEST(VpnDraftTest, ReadsMembersLeniently) {
    // Text members and ports given as text lose their surrounding spaces, but list items keep
    // theirs. List items that are not text are turned into it: 1 becomes "1" and true becomes
    // "true".
    const VpnDraft draft = read(R"({"serverAddress":"  host.example ","serverPort":" 9444 ",
        "localSocksPort":"1080","clientId":" id ","whitelistEntries":[1," a.example ",true],
        "whitelistSuffixRules":["x"]})");
    EXPECT_EQ(draft.serverAddress(), "host.example");
    EXPECT_EQ(draft.serverPort(), 9444);
    EXPECT_EQ(draft.localSocksPort(), 1080);
    EXPECT_EQ(draft.clientId(), "id");
    EXPECT_EQ(draft.whitelistEntries(), (QStringList{"1", " a.example ", "true"}));
    EXPECT_EQ(draft.whitelistSuffixRules(), QStringList{"x"});

    // serverPort has no range check, unlike localSocksPort: any whole number loads as stored, even
    // 70000 or -1.
    for (const char* port : {"0", "70000", "-1"}) {
        EXPECT_EQ(read((std::string(R"({"serverPort":)") + port + "}").c_str()).serverPort(),
                  std::stoll(port));
    }
    // These cannot be read as a whole number, so the default 8443 stands in. The quoted ones carry
    // their own JSON quotes and arrive as text.
    for (const char* port : {"443.5", R"("443x")", R"("")", "null", "true"}) {
        EXPECT_EQ(read((std::string(R"({"serverPort":)") + port + "}").c_str()).serverPort(), 8443)
            << port;
    }
}

// The full entry listens on the port after the split entry's, so a stored port needs a port
// after it; any other falls back like an unreadable one.
TEST(VpnDraftTest, ReadsOnlyLocalSocksPortsThatLeaveRoomForTheSecondEntry) {
    // 65534 is the largest port kept, because the second entry then takes 65535, the last port
    // there is. The 64-bit extremes show that the range check holds even where adding one to the
    // stored number would overflow.
    const std::pair<const char*, qint64> cases[] = {
        {"1", 1},
        {R"("1080")", 1080},
        {"65534", 65534},
        {"65535", 10808},
        {R"("65535")", 10808},
        {"65536", 10808},
        {"0", 10808},
        {"-1", 10808},
        {"9223372036854775807", 10808},
        {"-9223372036854775808", 10808},
    };
    for (const auto& [stored, loaded] : cases) {
        const VpnDraft draft = read((std::string(R"({"localSocksPort":)") + stored + "}").c_str());
        EXPECT_EQ(draft.localSocksPort(), loaded) << stored;
        // A refused port is written out as 10808, so a second load has nothing left to correct.
        EXPECT_EQ(VpnDraft::fromJson(draft.toJson(), kDefaults), draft) << stored;
    }
}

TEST(VpnDraftTest, MigratesFormerDefaults) {
    struct Row {
        const char* host;  // nullptr: absent
        const char* port;  // JSON text of the member, nullptr: absent
        const char* name;  // nullptr: absent
        qint64 loadedPort;
        const char* loadedName;
    };
    // Host, port and name are judged together, and a missing host counts as the current default.
    // For example, then.example with 9444 and sni-second.example loads with port 8443 and
    // sni-now.example, while own.example with the same port and name keeps both.
    const Row rows[] = {
        // An old default host with a former default pair moves to the current defaults.
        {"then.example", "8443", "sni-first.example", 8443, "sni-now.example"},
        {"now.example", "8443", "sni-first.example", 8443, "sni-now.example"},
        {nullptr, "8443", "sni-first.example", 8443, "sni-now.example"},
        {"then.example", "9444", "sni-second.example", 8443, "sni-now.example"},
        {"then.example", R"("9444")", "sni-second.example", 8443, "sni-now.example"},
        {"now.example", "9444", "sni-second.example", 8443, "sni-now.example"},
        // The first former name is replaced wherever it stands; the port stays.
        {"own.example", "9444", "sni-first.example", 9444, "sni-now.example"},
        {"then.example", "9444", "sni-first.example", 9444, "sni-now.example"},
        {"own.example", nullptr, "sni-first.example", 8443, "sni-now.example"},
        // The second former name only moves with an old default host and port 9444.
        {"own.example", "9444", "sni-second.example", 9444, "sni-second.example"},
        {"then.example", "8443", "sni-second.example", 8443, "sni-second.example"},
        {"then.example", nullptr, "sni-second.example", 8443, "sni-second.example"},
        // No name: the default name; any other name: as stored.
        {"own.example", "443", nullptr, 443, "sni-now.example"},
        {"then.example", "9444", "own-sni.example", 9444, "own-sni.example"},
    };
    for (const Row& row : rows) {
        Json json = Json::object();
        // A null in the row leaves the member out of the object altogether instead of storing a
        // JSON null.
        if (row.host) {
            json["serverAddress"] = row.host;
        }
        if (row.port) {
            // Parsing keeps the JSON type the row asks for: 9444 is stored as a number and the
            // quoted form as text, and both must migrate alike.
            json["serverPort"] = Json::parse(row.port);
        }
        if (row.name) {
            json["serverName"] = row.name;
        }
        const VpnDraft draft = VpnDraft::fromJson(json, kDefaults);
        EXPECT_EQ(draft.serverPort(), row.loadedPort) << json.dump();
        EXPECT_EQ(draft.serverName(), row.loadedName) << json.dump();
        // The address itself is never migrated: then.example stays in the draft even when the port
        // and name move to the current defaults.
        EXPECT_EQ(draft.serverAddress(), row.host ? row.host : "now.example") << json.dump();
    }
}

TEST(VpnDraftTest, ReadsUsageRecordsKeepingTheirZone) {
    // The zone has to be in place before the draft is read, since the lastUsedAt below names none
    // and is taken as local time.
    qputenv("TZ", "UTC-02");  // POSIX sign: two hours east of UTC
    tzset();
    const VpnDraft draft = read(R"({"whitelistIpUsage":{
        "10.0.0.1":{"firstSeenAt":"2026-01-02T03:04:05.123456Z","lastUsedAt":"2026-01-03T00:00:00",
                    "suppressedPayloadSha256":" ab "},
        " 10.0.0.2 ":{"firstSeenAt":"2026-01-02T03:04:05+01:00"},
        "10.0.0.3":{"lastUsedAt":"2026-01-02T03:04:05Z"},
        "10.0.0.4":{"firstSeenAt":"not a date"},
        "  ":{"firstSeenAt":"2026-01-02T03:04:05Z"},
        "10.0.0.5":"2026-01-02T03:04:05Z",
        "10.0.0.2":{"firstSeenAt":"2026-02-02T00:00:00Z"}}})");
    // Each time is written in the form it was read: with Z if it named a zone, and as bare local
    // time if it did not.
    EXPECT_EQ(draft.toJson()["whitelistIpUsage"].dump(),
              R"({"10.0.0.1":{"firstSeenAt":"2026-01-02T03:04:05.123456Z",)"
              R"("lastUsedAt":"2026-01-03T00:00:00.000","suppressedPayloadSha256":"ab"},)"
              R"("10.0.0.2":{"firstSeenAt":"2026-02-02T00:00:00.000Z"}})");
    const WhitelistIpUsageRecord& first = draft.whitelistIpUsage().at(0).second;
    // ASSERT ends the test here if the optional is empty, before the lines below dereference it.
    ASSERT_TRUE(first.lastUsedAt);
    EXPECT_FALSE(first.lastUsedAt->hadZoneDesignator);
    // Midnight on January 3, two hours east of UTC, is 22:00 on January 2 in UTC.
    EXPECT_EQ(formatIso8601Utc(first.lastUsedAt->instant), "2026-01-02T22:00:00.000Z");
    qunsetenv("TZ");
    tzset();
}

// The date of the whitelist in use is read as an instant, whatever offset it was written with,
// and written in UTC beside the whitelist; a record stored without one (or with a date that
// cannot be read) has none, and then writes none.
TEST(VpnDraftTest, KeepsTheWhitelistsDateBesideIt) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("2026-03-01T14:00:05.5+02:00")", "2026-03-01T12:00:05.500Z"},
        {R"(" 2026-03-01T12:00:05Z ")", "2026-03-01T12:00:05.000Z"},
        {R"("not a date")", nullptr},
        {"1772366405", nullptr},
        {R"("")", nullptr},
    };
    for (const auto& [stored, written] : cases) {
        SCOPED_TRACE(stored);
        const VpnDraft draft =
            read((std::string(R"({"whitelistPayloadSha256":"ff","whitelistGeneratedAt":)") +
                  stored + "}")
                     .c_str());
        const Json json = draft.toJson();
        EXPECT_EQ(draft.whitelistGeneratedAt().has_value(), written != nullptr);
        if (written != nullptr) {
            EXPECT_EQ(json.at("whitelistGeneratedAt"), written);
            EXPECT_EQ(formatIso8601Utc(*draft.whitelistGeneratedAt()), written);
            // Beside the whitelist's other fields.
            EXPECT_EQ(std::next(json.find("whitelistPayloadSha256")).key(), "whitelistGeneratedAt");
        } else {
            EXPECT_FALSE(json.contains("whitelistGeneratedAt"));
        }
        EXPECT_EQ(VpnDraft::fromJson(json, kDefaults), draft);
    }
    EXPECT_FALSE(read("{}").whitelistGeneratedAt());
    const Instant at = parseIso8601Instant(QStringLiteral("2026-03-01T12:00:05Z"));
    const VpnDraft dated = read("{}").copyWith({.whitelistGeneratedAt = at});
    EXPECT_EQ(dated.whitelistGeneratedAt(), at);
    EXPECT_EQ(dated.copyWith({.clientId = QStringLiteral("c")}).whitelistGeneratedAt(), at);
}

TEST(VpnDraftTest, RoundTripsThroughJson) {
    const VpnDraft draft =
        read(R"({"whitelistEntries":["b.example","10.0.0.0/8"],"whitelistSuffixRules":["c"],
        "whitelistPayloadSha256":"ff","xrayBinaryPath":"/opt/xray","serverAddress":"own.example",
        "serverPort":9443,"serverName":"own-sni.example","flow":"f","fingerprint":"firefox",
        "transportSecurity":"tls","network":"grpc","clientId":"c","realityPassword":"p",
        "shortId":"s","localSocksHost":"127.0.0.2","localSocksPort":1080,"selectedRegionId":"r",
        "connectAtStart":true,"whitelistIpUsage":{"1.1.1.1":{"firstSeenAt":"2026-01-02T03:04:05Z"}}})");
    EXPECT_EQ(VpnDraft::fromJson(draft.toJson(), kDefaults), draft);
    EXPECT_EQ(draft.xrayBinaryPath(), "/opt/xray");
    EXPECT_TRUE(draft.connectAtStart());

    // Blank texts come back as defaults; the first former name is migrated again.
    const VpnDraft blanked = draft.copyWith({.clientId = QString(),
                                             .serverAddress = QStringLiteral(" "),
                                             .serverName = QStringLiteral("sni-first.example")});
    const VpnDraft reread = VpnDraft::fromJson(blanked.toJson(), kDefaults);
    EXPECT_EQ(reread.clientId(), "");
    EXPECT_EQ(reread.serverAddress(), "now.example");
    EXPECT_EQ(reread.serverName(), "sni-now.example");
}

TEST(VpnDraftTest, CopyWithReplacesOnlyWhatItIsGiven) {
    const VpnDraft base = read(R"({"clientId":"c","xrayBinaryPath":"/x","localSocksPort":1})");
    EXPECT_EQ(base.copyWith({}), base);
    const VpnDraft copy = base.copyWith({.clientId = QString(),
                                         .serverPort = 0,
                                         .whitelistEntries = QStringList{"a"},
                                         .whitelistPayloadSha256 = QStringLiteral("h")});
    EXPECT_EQ(copy.clientId(), "");
    EXPECT_EQ(copy.serverPort(), 0);
    EXPECT_EQ(copy.whitelistEntries(), QStringList{"a"});
    EXPECT_EQ(copy.whitelistPayloadSha256(), "h");
    EXPECT_EQ(copy.xrayBinaryPath(), "/x");
    EXPECT_EQ(copy.localSocksPort(), 1);
    EXPECT_EQ(copy.serverAddress(), base.serverAddress());

    // The chosen program is replaced like the rest, and "" gives the choice back to the host.
    const VpnDraft chosen = base.copyWith({.xrayBinaryPath = QStringLiteral("/opt/xray/xray")});
    EXPECT_EQ(chosen.xrayBinaryPath(), "/opt/xray/xray");
    EXPECT_EQ(chosen.copyWith({.xrayBinaryPath = QString()}).xrayBinaryPath(), "");
    EXPECT_EQ(chosen.copyWith({.xrayBinaryPath = QString()}).clientId(), "c");
}

TEST(VpnDraftTest, ApplyAccessProfileTakesTheServerAndLeavesTheRest) {
    // The base sets members that a profile should not touch to values other than the defaults, so
    // an unwanted reset would show.
    const VpnDraft base = read(R"({"selectedRegionId":"old","whitelistEntries":["a"],
        "whitelistPayloadSha256":"h","xrayBinaryPath":"/x","localSocksHost":"127.0.0.5",
        "localSocksPort":1})");
    // Values such as "reality2" are deliberately out of the ordinary: they must be copied as they
    // stand, not checked against a list.
    const VpnServerOption option{.id = "de",
                                 .label = "Germany",
                                 .address = "de.example",
                                 .port = 443,
                                 .flow = "flow",
                                 .password = "pub",
                                 .shortId = "ab",
                                 .serverName = "sni.example",
                                 .fingerprint = "safari",
                                 .security = "reality2",
                                 .network = "h2"};
    // The client id comes from the profile's first member and the connection settings from the
    // option passed beside it.
    const VpnDraft applied = base.applyAccessProfile(VpnAccessProfile{"uuid-1", {option}}, option);
    // Lists the ten members that may change. Since expected starts from the same base, the
    // comparison also fails if applyAccessProfile alters anything else.
    const VpnDraft expected = base.copyWith({.clientId = QStringLiteral("uuid-1"),
                                             .fingerprint = QStringLiteral("safari"),
                                             .flow = QStringLiteral("flow"),
                                             .network = QStringLiteral("h2"),
                                             .realityPassword = QStringLiteral("pub"),
                                             .serverAddress = QStringLiteral("de.example"),
                                             .serverName = QStringLiteral("sni.example"),
                                             .serverPort = 443,
                                             .shortId = QStringLiteral("ab"),
                                             .transportSecurity = QStringLiteral("reality2")});
    EXPECT_EQ(applied, expected);
    // The option's id "de" does not become the selected region.
    EXPECT_EQ(applied.selectedRegionId(), "old");
    EXPECT_EQ(applied.localSocksHost(), "127.0.0.5");
}

}  // namespace
}  // namespace tamrel
