#pragma once

// The tunnel settings record: the server and its REALITY parameters, the account's client id,
// the local SOCKS endpoint, the chosen region and the whitelist. It is also the stored form of
// the settings, so reading it never fails: every unusable member falls back to its default (a
// local SOCKS port without a port after it for the second entry counts as unusable), and older
// stored defaults are migrated to the current ones.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "foundation/json_text.h"
#include "models/account_session.h"
#include "models/instant.h"

namespace tamrel {

// Configuration values the record's defaults and its migration depend on. They come from the
// build (see buildVpnDraftDefaults) and can be replaced, for example by tests.
struct VpnDraftDefaults {
    QString serverHost;              // the default server host
    QString realityServerName;       // the default REALITY server name
    QString formerServerHost;        // a server host that used to be the default
    QString firstFormerServerName;   // used to go with port 8443
    QString secondFormerServerName;  // used to go with port 9444
};

// A usage record kept per address. Its date-times keep the zone they were read in.
struct WhitelistIpUsageRecord {
    ParsedDateTime firstSeenAt;
    std::optional<ParsedDateTime> lastUsedAt;
    std::optional<QString> suppressedPayloadSha256;

    // Nothing when the value is not an object or lacks a readable "firstSeenAt".
    static std::optional<WhitelistIpUsageRecord> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const WhitelistIpUsageRecord&) const = default;
};

// Address text → record, in insertion order.
using WhitelistIpUsageMap = QList<std::pair<QString, WhitelistIpUsageRecord>>;

// The local SOCKS ports a record holds: the split entry listens on one and the full entry on
// the next, so both must be ports.
inline constexpr qint64 kLowestLocalSocksPort = 1;
inline constexpr qint64 kHighestLocalSocksPort = 65534;

// The fields copyWith may replace; an absent one keeps the current value.
struct VpnDraftChanges {
    std::optional<QString> clientId{};
    std::optional<QString> fingerprint{};
    std::optional<QString> flow{};
    std::optional<QString> network{};
    std::optional<QString> realityPassword{};
    std::optional<QString> selectedRegionId{};
    std::optional<QString> serverAddress{};
    std::optional<QString> serverName{};
    std::optional<qint64> serverPort{};
    std::optional<QString> shortId{};
    std::optional<QString> transportSecurity{};
    std::optional<QStringList> whitelistEntries{};
    std::optional<QString> whitelistPayloadSha256{};
    std::optional<QStringList> whitelistSuffixRules{};
    // Given with the whitelist it dates; no change removes it.
    std::optional<Instant> whitelistGeneratedAt{};
    // The Xray program the user chose; "" hands the choice back to the host's own search.
    std::optional<QString> xrayBinaryPath{};
    // The split entry's port the user chose; the caller keeps it within the ports above.
    std::optional<qint64> localSocksPort{};
    std::optional<bool> connectAtStart{};
};

class VpnDraft {
public:
    // The all-defaults draft.
    explicit VpnDraft(const VpnDraftDefaults& defaults);

    static VpnDraft fromJson(const Json& object, const VpnDraftDefaults& defaults);
    Json toJson() const;

    VpnDraft copyWith(const VpnDraftChanges& changes) const;
    // Points the tunnel at one server of the account; the region id is left to the caller.
    VpnDraft applyAccessProfile(const VpnAccessProfile& profile,
                                const VpnServerOption& option) const;

    const QStringList& whitelistEntries() const { return whitelistEntries_; }
    const QStringList& whitelistSuffixRules() const { return whitelistSuffixRules_; }
    const QString& whitelistPayloadSha256() const { return whitelistPayloadSha256_; }
    // The "generated_at" of the whitelist's payload; none for a whitelist stored before it was
    // kept, which the next fetch then replaces with whatever is valid.
    const std::optional<Instant>& whitelistGeneratedAt() const { return whitelistGeneratedAt_; }
    const WhitelistIpUsageMap& whitelistIpUsage() const { return whitelistIpUsage_; }
    // Whether the whitelist sends anything through the tunnel: one received may hold no rule,
    // and then the tunnel routes nothing, as without one.
    bool hasWhitelistRules() const {
        return !whitelistEntries_.isEmpty() || !whitelistSuffixRules_.isEmpty();
    }
    // Always false: all traffic through the tunnel is not offered.
    bool useFullAccess() const { return false; }
    const QString& xrayBinaryPath() const { return xrayBinaryPath_; }
    const QString& serverAddress() const { return serverAddress_; }
    qint64 serverPort() const { return serverPort_; }
    const QString& serverName() const { return serverName_; }
    const QString& flow() const { return flow_; }
    const QString& fingerprint() const { return fingerprint_; }
    const QString& transportSecurity() const { return transportSecurity_; }
    const QString& network() const { return network_; }
    const QString& clientId() const { return clientId_; }
    const QString& realityPassword() const { return realityPassword_; }
    const QString& shortId() const { return shortId_; }
    const QString& localSocksHost() const { return localSocksHost_; }
    qint64 localSocksPort() const { return localSocksPort_; }
    const QString& selectedRegionId() const { return selectedRegionId_; }
    // Connect once at start, to the region last used, while a session is stored.
    bool connectAtStart() const { return connectAtStart_; }

    bool operator==(const VpnDraft&) const = default;

private:
    QStringList whitelistEntries_;
    QStringList whitelistSuffixRules_;
    QString whitelistPayloadSha256_;
    std::optional<Instant> whitelistGeneratedAt_;
    WhitelistIpUsageMap whitelistIpUsage_;
    QString xrayBinaryPath_;
    QString serverAddress_;
    qint64 serverPort_ = 8443;
    QString serverName_;
    QString flow_ = QStringLiteral("xtls-rprx-vision");
    QString fingerprint_ = QStringLiteral("chrome");
    QString transportSecurity_ = QStringLiteral("reality");
    QString network_ = QStringLiteral("tcp");
    QString clientId_;
    QString realityPassword_;
    QString shortId_;
    QString localSocksHost_ = QStringLiteral("127.0.0.1");
    // The split entry's port; the full entry listens on the next one.
    qint64 localSocksPort_ = 10808;
    QString selectedRegionId_;
    bool connectAtStart_ = false;
};

}  // namespace tamrel
