#pragma once

// The account records: the signed-in session, one account, the account's VPN access and one
// server offered as a region. The same JSON form serves the service's replies and the stored
// session. Readers are strict about presence and lenient about form: texts are trimmed and
// integers may come as JSON integers or as texts holding one. A record's reader raises
// FormatException with a sentence that names the record and what was wrong with it; in a list
// of records the ones that cannot be read are left out and counted (record_list.h).

#include <QList>
#include <QString>
#include <QtGlobal>

#include "foundation/json_text.h"
#include "models/instant.h"

namespace tamrel {

struct VpnServerOption {
    QString id;
    QString label;
    QString address;
    qint64 port = 0;
    QString flow;
    QString password;  // the server's REALITY public key
    QString shortId;
    QString serverName;
    QString fingerprint;
    QString security;
    QString network;

    static VpnServerOption fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const VpnServerOption&) const = default;
};

struct VpnAccessProfile {
    QString uuid;
    QList<VpnServerOption> servers;
    // Servers of the list form left out as unreadable when read; not stored.
    qsizetype serversLeftOut = 0;

    // Reads the list form ("servers") or the older single-server form, which becomes one
    // server with id "legacy" labelled "VPN".
    static VpnAccessProfile fromJson(const Json& object);
    Json toJson() const;  // always the list form
    bool operator==(const VpnAccessProfile&) const = default;
};

struct AccountUser {
    qint64 id = 0;
    QString email;
    QString role;
    bool isActive = false;
    Instant createdAt{};

    bool isAdmin() const;

    static AccountUser fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const AccountUser&) const = default;
};

struct AccountSession {
    QString token;
    Instant expiresAt{};  // stored and written back unchanged; never compared with the clock
    AccountUser user;
    VpnAccessProfile vpnAccess;

    bool isAdmin() const { return user.isAdmin(); }
    AccountSession copyWith(AccountUser newUser, VpnAccessProfile newVpnAccess) const;

    static AccountSession fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const AccountSession&) const = default;
};

}  // namespace tamrel
