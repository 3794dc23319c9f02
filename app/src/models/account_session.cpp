/*
 * Turns the account records into JSON and back. Reading a session checks its two nested objects,
 * then hands them to their own readers; required members pass through asString, asInt or
 * asInstant, which throw FormatException, so one bad required member fails the whole session.
 * Writing mirrors this with the same keys, except that an access profile read from the
 * single-server form is written as a list.
 */
#include "models/account_session.h"

#include <limits>
#include <utility>

#include "foundation/errors.h"

namespace tamrel {
namespace {

const QString kAdminRole = QStringLiteral("admin");

// A JSON text whose trimmed form is not empty; returns it trimmed.
QString asString(const Json* value) {
    if (value != nullptr && value->is_string()) {
        QString text = QString::fromStdString(value->get<std::string>()).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    // A missing member, another JSON type and a text of white space alone all end here; numbers
    // are not converted to text.
    throw FormatException(QStringLiteral("Expected string value."));
}

// A JSON integer, or a text holding a decimal integer (surrounding white space allowed).
// Numbers with a fraction part (8443.0) are refused.
qint64 asInt(const Json* value) {
    if (const std::optional<qint64> number = readJsonInteger(value)) {
        return *number;
    }
    throw FormatException(QStringLiteral("Expected integer value."));
}

// Going through asString trims the text first, which the parser does not do itself. A text without
// a zone is read as local time, and the fact that it had none is dropped.
Instant asInstant(const Json* value) {
    return parseIso8601Instant(asString(value));
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

VpnServerOption VpnServerOption::fromJson(const Json& object) {
    VpnServerOption option;
    option.id = asString(findMember(object, "id"));
    option.label = asString(findMember(object, "label"));
    option.address = asString(findMember(object, "address"));
    option.port = asInt(findMember(object, "port"));
    option.flow = asString(findMember(object, "flow"));
    option.password = asString(findMember(object, "password"));
    option.shortId = asString(findMember(object, "shortId"));
    option.serverName = asString(findMember(object, "serverName"));
    option.fingerprint = asString(findMember(object, "fingerprint"));
    option.security = asString(findMember(object, "security"));
    option.network = asString(findMember(object, "network"));
    return option;
}

// Empty texts are written as they are, but fromJson refuses them, so only a fully filled option
// can be read back.
Json VpnServerOption::toJson() const {
    Json json = Json::object();
    json["id"] = utf8(id);
    json["label"] = utf8(label);
    json["address"] = utf8(address);
    json["port"] = port;
    json["flow"] = utf8(flow);
    json["password"] = utf8(password);
    json["shortId"] = utf8(shortId);
    json["serverName"] = utf8(serverName);
    json["fingerprint"] = utf8(fingerprint);
    json["security"] = utf8(security);
    json["network"] = utf8(network);
    return json;
}

VpnAccessProfile VpnAccessProfile::fromJson(const Json& object) {
    VpnAccessProfile profile;
    const Json* servers = findMember(object, "servers");
    // The list form wins when both are present. An empty array, or a member that is not an array,
    // falls through to the single-server form.
    if (servers != nullptr && servers->is_array() && !servers->empty()) {
        profile.uuid = asString(findMember(object, "uuid"));
        for (const Json& server : *servers) {
            // Entries that are not objects are skipped; a malformed object fails the profile.
            if (server.is_object()) {
                profile.servers.append(VpnServerOption::fromJson(server));
            }
        }
        return profile;
    }

    // The address marks the single-server form. Testing its type first gives an object with
    // neither form the message about the servers list; a blank address passes here and fails in
    // asString instead.
    const Json* address = findMember(object, "address");
    if (address == nullptr || !address->is_string()) {
        throw FormatException(
            QStringLiteral("VPN access payload is missing a non-empty servers list."));
    }
    profile.uuid = asString(findMember(object, "uuid"));
    VpnServerOption legacy;
    // The fixed id survives saving: toJson writes this server into the list, and the next read
    // takes the list branch with "legacy" as an ordinary id.
    legacy.id = QStringLiteral("legacy");
    legacy.label = QStringLiteral("VPN");
    legacy.address = asString(address);
    legacy.port = asInt(findMember(object, "port"));
    legacy.flow = asString(findMember(object, "flow"));
    legacy.password = asString(findMember(object, "password"));
    legacy.shortId = asString(findMember(object, "shortId"));
    legacy.serverName = asString(findMember(object, "serverName"));
    legacy.fingerprint = asString(findMember(object, "fingerprint"));
    legacy.security = asString(findMember(object, "security"));
    legacy.network = asString(findMember(object, "network"));
    profile.servers.append(std::move(legacy));
    return profile;
}

Json VpnAccessProfile::toJson() const {
    Json json = Json::object();
    json["uuid"] = utf8(uuid);
    Json list = Json::array();
    for (const VpnServerOption& server : servers) {
        list.push_back(server.toJson());
    }
    json["servers"] = std::move(list);
    return json;
}

bool AccountUser::isAdmin() const {
    // The comparison is exact, so "Admin" does not count.
    return role == kAdminRole;
}

AccountUser AccountUser::fromJson(const Json& object) {
    AccountUser user;
    user.id = asInt(findMember(object, "id"));
    user.email = asString(findMember(object, "email"));
    user.role = asString(findMember(object, "role"));
    const Json* active = findMember(object, "is_active");
    // Unlike the other members this one cannot fail the record: a missing value, null or the text
    // "true" reads as inactive.
    user.isActive = active != nullptr && active->is_boolean() && active->get<bool>();
    user.createdAt = asInstant(findMember(object, "created_at"));
    return user;
}

Json AccountUser::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["email"] = utf8(email);
    json["role"] = utf8(role);
    json["is_active"] = isActive;
    // The offset it was read with is not kept: "2026-03-04T05:00:00+02:00" is written as
    // "2026-03-04T03:00:00.000Z".
    json["created_at"] = utf8(formatIso8601Utc(createdAt));
    return json;
}

AccountSession AccountSession::copyWith(AccountUser newUser, VpnAccessProfile newVpnAccess) const {
    // The values are matched by position, so they must follow the order in which AccountSession
    // declares its fields.
    return AccountSession{token, expiresAt, std::move(newUser), std::move(newVpnAccess)};
}

AccountSession AccountSession::fromJson(const Json& object) {
    const Json* user = findMember(object, "user");
    const Json* vpnAccess = findMember(object, "vpn_access");
    // Both pointers are checked before they are dereferenced below.
    if (user == nullptr || !user->is_object() || vpnAccess == nullptr || !vpnAccess->is_object()) {
        throw FormatException(QStringLiteral("Account session payload is invalid."));
    }
    AccountSession session;
    session.token = asString(findMember(object, "token"));
    session.expiresAt = asInstant(findMember(object, "expires_at"));
    session.user = AccountUser::fromJson(*user);
    session.vpnAccess = VpnAccessProfile::fromJson(*vpnAccess);
    return session;
}

Json AccountSession::toJson() const {
    Json json = Json::object();
    json["token"] = utf8(token);
    json["expires_at"] = utf8(formatIso8601Utc(expiresAt));
    json["user"] = user.toJson();
    json["vpn_access"] = vpnAccess.toJson();
    return json;
}

}  // namespace tamrel
