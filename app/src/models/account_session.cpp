#include "models/account_session.h"

#include <QCoreApplication>
#include <optional>
#include <string_view>
#include <utility>

#include "foundation/errors.h"
#include "models/record_list.h"

namespace tamrel {
namespace {

const QString kAdminRole = QStringLiteral("admin");

// What a member is called where the user reads of it: the %2 of "The account service sent %1
// whose %2 is missing."
QString memberWords(const char* member) {
    static constexpr std::pair<std::string_view, const char*> kWords[] = {
        {"token", QT_TRANSLATE_NOOP("AccountSession", "sign-in token")},
        {"expires_at", QT_TRANSLATE_NOOP("AccountSession", "expiry date")},
        {"email", QT_TRANSLATE_NOOP("AccountSession", "email address")},
        {"created_at", QT_TRANSLATE_NOOP("AccountSession", "creation date")},
        {"uuid", QT_TRANSLATE_NOOP("AccountSession", "client id")},
        //: A region's name.
        {"label", QT_TRANSLATE_NOOP("AccountSession", "name")},
        {"address", QT_TRANSLATE_NOOP("AccountSession", "server address")},
        //: The key of a REALITY server.
        {"password", QT_TRANSLATE_NOOP("AccountSession", "server key")},
        {"shortId", QT_TRANSLATE_NOOP("AccountSession", "short id")},
        {"serverName", QT_TRANSLATE_NOOP("AccountSession", "server name")},
        {"fingerprint", QT_TRANSLATE_NOOP("AccountSession", "TLS fingerprint")},
        {"security", QT_TRANSLATE_NOOP("AccountSession", "transport security")},
        //: The number that stands for a user or a region.
        {"id", QT_TRANSLATE_NOOP("AccountSession", "id")},
        //: A user's role: user or admin.
        {"role", QT_TRANSLATE_NOOP("AccountSession", "role")},
        //: A server's port number.
        {"port", QT_TRANSLATE_NOOP("AccountSession", "port")},
        //: The XTLS flow of a server, a term of the Xray core.
        {"flow", QT_TRANSLATE_NOOP("AccountSession", "flow")},
        //: The transport of a server (tcp), a term of the Xray core.
        {"network", QT_TRANSLATE_NOOP("AccountSession", "network")},
    };
    for (const auto& [name, words] : kWords) {
        if (name == member) {
            return QCoreApplication::translate("AccountSession", words);
        }
    }
    return QString::fromUtf8(member);
}

// A text from outside quoted in a sentence, cut to a length that fits one.
QString quoted(const QString& text) {
    constexpr qsizetype kLongest = 40;
    return u'"' + (text.size() > kLongest ? text.left(kLongest - 1) + u'\u2026' : text) + u'"';
}

// Reads the members of one record; its errors say which record sent what.
class RecordReader {
public:
    // `record` as a sentence names it: "a user", "VPN access details"; marked for translation in
    // the context "AccountSession".
    RecordReader(const Json& object, const char* record) : object_(object), record_(record) {}

    // A JSON text whose trimmed form is not empty; returns it trimmed.
    QString text(const char* member) const {
        const Json* value = present(member);
        if (value->is_string()) {
            QString text = QString::fromStdString(value->get<std::string>()).trimmed();
            if (!text.isEmpty()) {
                return text;
            }
        }
        //: %1 names a record ("a user"), %2 one of its members ("email address").
        fail(member,
             QCoreApplication::translate(
                 "AccountSession", "The account service sent %1 whose %2 is empty or not text."));
    }

    // A JSON integer, or a text holding a decimal integer (surrounding white space allowed).
    // Numbers with a fraction part (8443.0) are refused.
    qint64 integer(const char* member) const {
        if (const std::optional<qint64> number = readJsonInteger(present(member))) {
            return *number;
        }
        //: %1 names a record ("a region"), %2 one of its members ("port").
        fail(member,
             QCoreApplication::translate(
                 "AccountSession", "The account service sent %1 whose %2 is not a whole number."));
    }

    // A text holding an ISO 8601 date-time.
    Instant instant(const char* member) const {
        const QString value = text(member);
        try {
            return parseIso8601Instant(value);
        } catch (const FormatException&) {
            //: %1 names a record ("a user"), %2 one of its members ("creation date"); %3 is the
            //: text the service sent, in quotation marks.
            fail(member,
                 QCoreApplication::translate(
                     "AccountSession",
                     "The account service sent %1 whose %2 is not a date and time (%3)."),
                 quoted(value));
        }
    }

private:
    const Json* present(const char* member) const {
        const Json* value = findMember(object_, member);
        if (value == nullptr || value->is_null()) {
            //: %1 names a record ("a region"), %2 one of its members ("server address").
            fail(member, QCoreApplication::translate(
                             "AccountSession", "The account service sent %1 whose %2 is missing."));
        }
        return value;
    }

    // `sentence` has the record for %1, the member for %2 and `detail`, when there is one, for %3.
    [[noreturn]] void fail(const char* member, const QString& sentence,
                           const QString& detail = {}) const {
        const QString record = QCoreApplication::translate("AccountSession", record_);
        throw FormatException(detail.isNull() ? sentence.arg(record, memberWords(member))
                                              : sentence.arg(record, memberWords(member), detail));
    }

    const Json& object_;
    const char* record_;
};

// The members of a server that come after its id and label, in table order; also those of the
// access details' single server.
void readServerParameters(const RecordReader& read, VpnServerOption& option) {
    option.address = read.text("address");
    option.port = read.integer("port");
    option.flow = read.text("flow");
    option.password = read.text("password");
    option.shortId = read.text("shortId");
    option.serverName = read.text("serverName");
    option.fingerprint = read.text("fingerprint");
    option.security = read.text("security");
    option.network = read.text("network");
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

VpnServerOption VpnServerOption::fromJson(const Json& object) {
    //: A record the account service sent, as "The account service sent %1 whose …" names it.
    const RecordReader read(object, QT_TRANSLATE_NOOP("AccountSession", "a region"));
    VpnServerOption option;
    option.id = read.text("id");
    option.label = read.text("label");
    readServerParameters(read, option);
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
    //: A record the account service sent, as "The account service sent %1 whose …" names it.
    const RecordReader read(object, QT_TRANSLATE_NOOP("AccountSession", "VPN access details"));
    VpnAccessProfile profile;
    const Json* servers = findMember(object, "servers");
    if (servers != nullptr && servers->is_array() && !servers->empty()) {
        profile.uuid = read.text("uuid");
        RecordList<VpnServerOption> list =
            readRecordList<VpnServerOption>(*servers, VpnServerOption::fromJson);
        profile.servers = std::move(list.records);
        profile.serversLeftOut = list.leftOut;
        return profile;
    }

    const Json* address = findMember(object, "address");
    if (address == nullptr || !address->is_string()) {
        throw FormatException(QCoreApplication::translate(
            "AccountSession", "VPN access payload is missing a non-empty servers list."));
    }
    profile.uuid = read.text("uuid");
    VpnServerOption legacy;
    legacy.id = QStringLiteral("legacy");
    legacy.label = QStringLiteral("VPN");
    readServerParameters(read, legacy);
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
    //: A record the account service sent, as "The account service sent %1 whose …" names it.
    const RecordReader read(object, QT_TRANSLATE_NOOP("AccountSession", "a user"));
    AccountUser user;
    user.id = read.integer("id");
    user.email = read.text("email");
    user.role = read.text("role");
    const Json* active = findMember(object, "is_active");
    user.isActive = active != nullptr && active->is_boolean() && active->get<bool>();
    user.createdAt = read.instant("created_at");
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
    if (user == nullptr || !user->is_object() || vpnAccess == nullptr || !vpnAccess->is_object()) {
        throw FormatException(
            QCoreApplication::translate("AccountSession", "Account session payload is invalid."));
    }
    //: A record the account service sent, as "The account service sent %1 whose …" names it.
    const RecordReader read(object, QT_TRANSLATE_NOOP("AccountSession", "a session"));
    AccountSession session;
    session.token = read.text("token");
    session.expiresAt = read.instant("expires_at");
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
