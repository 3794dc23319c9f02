#include "models/account_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "foundation/errors.h"

namespace tamrel {
namespace {

// A complete server record. It is parsed anew on each call, so a test can alter its copy freely;
// its port 443 differs from the 8443 used in the port cases.
Json serverJson() {
    return Json::parse(R"({"id":"de-1","label":"Germany","address":"de.example.net","port":443,
        "flow":"xtls-rprx-vision","password":"pubkey","shortId":"ab12","serverName":"cdn.example.com",
        "fingerprint":"chrome","security":"reality","network":"tcp"})");
}

Json userJson() {
    return Json::parse(R"({"id":7,"email":"ann@example.com","role":"user","is_active":true,
        "created_at":"2026-01-02T03:04:05.123456Z"})");
}

Json sessionJson() {
    Json session = Json::object();
    session["token"] = "tok-1";
    session["expires_at"] = "2026-02-01T00:00:00Z";
    session["user"] = userJson();
    session["vpn_access"] = Json{{"uuid", "0f0e"}, {"servers", Json::array({serverJson()})}};
    return session;
}

// Returns the message of the expected exception, or a marker that matches none of the expected
// texts when nothing is thrown. Exceptions of other types pass through and fail the test.
QString formatErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const FormatException& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// The dump is compared as text, so the order of members counts as well as their values. The expiry
// comes in without a fraction and goes out with ".000", while the creation time keeps its six
// digits.
TEST(AccountSessionTest, WritesMembersInTableOrderAndReadsItsOwnOutput) {
    const AccountSession session = AccountSession::fromJson(sessionJson());
    EXPECT_EQ(session.toJson().dump(),
              R"({"token":"tok-1","expires_at":"2026-02-01T00:00:00.000Z","user":{"id":7,)"
              R"("email":"ann@example.com","role":"user","is_active":true,)"
              R"("created_at":"2026-01-02T03:04:05.123456Z"},"vpn_access":{"uuid":"0f0e",)"
              R"("servers":[{"id":"de-1","label":"Germany","address":"de.example.net","port":443,)"
              R"("flow":"xtls-rprx-vision","password":"pubkey","shortId":"ab12",)"
              R"("serverName":"cdn.example.com","fingerprint":"chrome","security":"reality",)"
              R"("network":"tcp"}]}})");
    EXPECT_EQ(AccountSession::fromJson(session.toJson()), session);
}

TEST(AccountSessionTest, ChecksNestedRecordsBeforeAnythingElse) {
    for (const char* missing : {"user", "vpn_access"}) {
        Json json = sessionJson();
        json.erase(missing);
        json["token"] = "   ";  // would fail too, but the nested records are checked first
        EXPECT_EQ(formatErrorOf([&] { AccountSession::fromJson(json); }),
                  "Account session payload is invalid.")
            << missing;
    }
    // The member is present but is an array instead of an object, which gives the same message as
    // leaving it out.
    Json arrayUser = sessionJson();
    arrayUser["user"] = Json::array();
    EXPECT_EQ(formatErrorOf([&] { AccountSession::fromJson(arrayUser); }),
              "Account session payload is invalid.");
}

// A server of the access that cannot be read costs only itself; the session's own members and
// its user still have to be readable.
TEST(AccountSessionTest, AServerThatCannotBeReadDoesNotFailTheSession) {
    Json json = sessionJson();
    json["vpn_access"]["servers"].push_back(serverJson());
    json["vpn_access"]["servers"][1]["port"] = "8443.5";
    const AccountSession session = AccountSession::fromJson(json);
    EXPECT_EQ(session.vpnAccess.servers.size(), 1);
    EXPECT_EQ(session.vpnAccess.serversLeftOut, 1);

    const std::pair<std::function<void(Json&)>, const char*> failing[] = {
        {[](Json& j) { j["user"]["created_at"] = "not a date"; },
         "The account service sent a user whose creation date is not a date and time (\"not a "
         "date\")."},
        {[](Json& j) { j["expires_at"] = 5; },
         "The account service sent a session whose expiry date is empty or not text."},
        {[](Json& j) { j.erase("token"); },
         "The account service sent a session whose sign-in token is missing."},
    };
    for (const auto& [damage, message] : failing) {
        Json damaged = sessionJson();
        damage(damaged);
        EXPECT_EQ(formatErrorOf([&] { AccountSession::fromJson(damaged); }), message);
    }
}

TEST(AccountSessionTest, TrimsTheExpiryAndAcceptsOnesInThePast) {
    Json json = sessionJson();
    json["expires_at"] = "  2001-09-09T01:46:40Z \n";
    const AccountSession session = AccountSession::fromJson(json);
    // 2001-09-09T01:46:40Z is exactly one billion seconds after the Unix epoch. Reading does not
    // compare the expiry with the present, so an expired session still loads.
    EXPECT_EQ(session.expiresAt.time_since_epoch(), std::chrono::seconds(1'000'000'000));
}

TEST(AccountSessionTest, CopyWithKeepsTokenAndExpiry) {
    const AccountSession session = AccountSession::fromJson(sessionJson());
    // A copy is changed, so `session` keeps its old role, and the administrator check below can
    // succeed only through the replaced user.
    AccountUser admin = session.user;
    admin.role = QStringLiteral("admin");
    const AccountSession copy = session.copyWith(admin, VpnAccessProfile{});
    EXPECT_EQ(copy.token, session.token);
    EXPECT_EQ(copy.expiresAt, session.expiresAt);
    EXPECT_TRUE(copy.isAdmin());
    EXPECT_TRUE(copy.vpnAccess.servers.isEmpty());
}

TEST(AccountUserTest, ReadsLenientFormsAndStrictPresence) {
    struct Case {
        const char* member;
        Json value;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"id", "42", ""},
        {"id", " -42 ", ""},
        {"id", 42.0, "The account service sent a user whose id is not a whole number."},
        {"id", "4x", "The account service sent a user whose id is not a whole number."},
        {"id", nullptr, "The account service sent a user whose id is missing."},
        {"email", "  ann@example.com ", ""},
        {"email", " \t",
         "The account service sent a user whose email address is empty or not text."},
        {"email", 5, "The account service sent a user whose email address is empty or not text."},
        {"role", nullptr, "The account service sent a user whose role is missing."},
        {"created_at", "not a date",
         "The account service sent a user whose creation date is not a date and time (\"not a "
         "date\")."},
        // Text from outside is cut to fit the sentence.
        {"created_at", std::string(100, 'x'),
         "The account service sent a user whose creation date is not a date and time (\"" +
             std::string(39, 'x') + "\u2026\")."},
    };
    for (const Case& c : cases) {
        Json json = userJson();
        json[c.member] = c.value;
        if (c.error.empty()) {
            EXPECT_NO_THROW(AccountUser::fromJson(json)) << c.member << " " << c.value.dump();
        } else {
            EXPECT_EQ(formatErrorOf([&] { AccountUser::fromJson(json); }),
                      QString::fromStdString(c.error))
                << c.member << " " << c.value.dump();
        }
    }
    Json json = userJson();
    json["id"] = " 42 ";
    json["email"] = "  ann@example.com ";
    const AccountUser user = AccountUser::fromJson(json);
    EXPECT_EQ(user.id, 42);
    EXPECT_EQ(user.email, "ann@example.com");
}

// Neither "true" nor 1 counts as true, and no form is an error: anything else, even a missing
// member, reads as inactive.
TEST(AccountUserTest, IsActiveOnlyForJsonTrue) {
    const std::pair<Json, bool> cases[] = {
        {true, true}, {false, false}, {"true", false}, {1, false}, {nullptr, false}};
    for (const auto& [value, expected] : cases) {
        Json json = userJson();
        json["is_active"] = value;
        EXPECT_EQ(AccountUser::fromJson(json).isActive, expected) << value.dump();
    }
    Json missing = userJson();
    missing.erase("is_active");
    EXPECT_FALSE(AccountUser::fromJson(missing).isActive);
}

// The role is trimmed before it is compared, and the comparison respects case: " admin " passes,
// "Admin" does not.
TEST(AccountUserTest, OnlyTheExactRoleAdminIsAnAdministrator) {
    for (const auto& [role, expected] :
         {std::pair{"admin", true}, std::pair{" admin ", true}, std::pair{"Admin", false},
          std::pair{"ADMIN", false}, std::pair{"user", false}}) {
        Json json = userJson();
        json["role"] = role;
        EXPECT_EQ(AccountUser::fromJson(json).isAdmin(), expected) << role;
    }
}

TEST(AccountUserTest, KeepsMillisecondsAndMicroseconds) {
    // Times are written in UTC, with three digits unless there are microseconds to keep:
    // 03:04:05.5 at +01:00 becomes 02:04:05.500Z, while .000001 keeps all six.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-01-02T03:04:05Z", "2026-01-02T03:04:05.000Z"},
        {"2026-01-02T03:04:05.5+01:00", "2026-01-02T02:04:05.500Z"},
        {"2026-01-02T03:04:05.000001Z", "2026-01-02T03:04:05.000001Z"},
    };
    for (const auto& [in, out] : cases) {
        Json json = userJson();
        json["created_at"] = in;
        EXPECT_EQ(AccountUser::fromJson(json).toJson()["created_at"], out) << in;
    }
    Json bad = userJson();
    bad["created_at"] = "yesterday";
    EXPECT_THROW(AccountUser::fromJson(bad), FormatException);
}

TEST(VpnServerOptionTest, ReadsEveryMemberWithItsRule) {
    struct Case {
        const char* member;
        Json value;
        const char* error;
    };
    const Case cases[] = {
        {"id", 42, "The account service sent a region whose id is empty or not text."},
        {"port", "8443", nullptr},
        {"port", " 8443 ", nullptr},
        {"port", 8443.0, "The account service sent a region whose port is not a whole number."},
        {"port", "8443.0", "The account service sent a region whose port is not a whole number."},
        {"flow", "", "The account service sent a region whose flow is empty or not text."},
        {"network", nullptr, "The account service sent a region whose network is missing."},
    };
    for (const Case& c : cases) {
        Json json = serverJson();
        json[c.member] = c.value;
        if (c.error == nullptr) {
            EXPECT_EQ(VpnServerOption::fromJson(json).port, 8443) << c.value.dump();
        } else {
            EXPECT_EQ(formatErrorOf([&] { VpnServerOption::fromJson(json); }), c.error)
                << c.member << " " << c.value.dump();
        }
    }
    // Each member is named in words the user reads.
    const std::pair<const char*, const char*> words[] = {
        {"label", "name"},
        {"address", "server address"},
        {"password", "server key"},
        {"shortId", "short id"},
        {"serverName", "server name"},
        {"fingerprint", "TLS fingerprint"},
        {"security", "transport security"},
    };
    for (const auto& [member, named] : words) {
        Json json = serverJson();
        json.erase(member);
        EXPECT_EQ(formatErrorOf([&] { VpnServerOption::fromJson(json); }),
                  QStringLiteral("The account service sent a region whose %1 is missing.")
                      .arg(QString::fromUtf8(named)))
            << member;
    }
}

// A server that cannot be read is left out and counted, the others kept in order; the profile
// itself still needs its client id.
TEST(VpnAccessProfileTest, ReadsTheListFormLeavingOutServersThatCannotBeRead) {
    Json json = {{"uuid", " 0f0e "},
                 {"servers", Json::array({serverJson(), 5, "x", nullptr, serverJson()})}};
    json["servers"][4]["id"] = "nl-1";
    const VpnAccessProfile profile = VpnAccessProfile::fromJson(json);
    EXPECT_EQ(profile.uuid, "0f0e");
    ASSERT_EQ(profile.servers.size(), 2);
    EXPECT_EQ(profile.servers[1].id, "nl-1");
    EXPECT_EQ(profile.serversLeftOut, 3);

    const VpnAccessProfile onlyNonObjects =
        VpnAccessProfile::fromJson({{"uuid", "u"}, {"servers", Json::array({1, "two"})}});
    EXPECT_TRUE(onlyNonObjects.servers.isEmpty());
    EXPECT_EQ(onlyNonObjects.serversLeftOut, 2);

    json["servers"][0].erase("flow");
    json["servers"][4]["port"] = "not a port";
    json["servers"].push_back(serverJson());
    const VpnAccessProfile damaged = VpnAccessProfile::fromJson(json);
    ASSERT_EQ(damaged.servers.size(), 1);
    EXPECT_EQ(damaged.servers[0].id, "de-1");
    EXPECT_EQ(damaged.serversLeftOut, 5);
    // Not stored: a session read back from the store has only what was kept.
    EXPECT_EQ(VpnAccessProfile::fromJson(damaged.toJson()).serversLeftOut, 0);

    json.erase("uuid");
    EXPECT_EQ(formatErrorOf([&] { VpnAccessProfile::fromJson(json); }),
              "The account service sent VPN access details whose client id is missing.");
}

TEST(VpnAccessProfileTest, ReadsTheSingleServerFormAndStoresItAsAList) {
    Json legacy = serverJson();
    legacy.erase("id");
    legacy.erase("label");
    legacy["uuid"] = "0f0e";
    legacy["servers"] = Json::array();

    const VpnAccessProfile profile = VpnAccessProfile::fromJson(legacy);
    ASSERT_EQ(profile.servers.size(), 1);
    EXPECT_EQ(profile.servers[0].id, "legacy");
    EXPECT_EQ(profile.servers[0].label, "VPN");
    EXPECT_EQ(profile.servers[0].address, "de.example.net");
    EXPECT_EQ(profile.servers[0].port, 443);

    legacy["port"] = "443.0";
    EXPECT_EQ(formatErrorOf([&] { VpnAccessProfile::fromJson(legacy); }),
              "The account service sent VPN access details whose port is not a whole number.");

    const Json stored = profile.toJson();
    ASSERT_TRUE(stored["servers"].is_array());
    EXPECT_EQ(VpnAccessProfile::fromJson(stored), profile);

    for (const Json& servers : {Json(nullptr), Json("none"), Json::array()}) {
        Json noAddress = {{"uuid", "0f0e"}, {"servers", servers}};
        EXPECT_EQ(formatErrorOf([&] { VpnAccessProfile::fromJson(noAddress); }),
                  "VPN access payload is missing a non-empty servers list.")
            << servers.dump();
    }
}

}  // namespace
}  // namespace tamrel
