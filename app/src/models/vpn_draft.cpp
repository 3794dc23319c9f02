/*
 * Converts the stored JSON form of the tunnel settings to a VpnDraft and back, and derives changed
 * drafts from existing ones. Reading begins with an all-defaults draft and passes members through
 * small decoders that answer nothing for an unusable value, so VpnDraft::fromJson decides what to
 * fall back on. The server's port and name are settled together, because recognising former
 * defaults takes host, port and name as a set. Writing uses the same keys as reading, so a key
 * renamed on one side must be renamed on the other. Changes go through copyWith, which leaves the
 * original draft untouched.
 */
#include "models/vpn_draft.h"

#include <algorithm>
#include <limits>

#include "foundation/errors.h"

namespace tamrel {
namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Trimmed JSON text, or nothing when it is empty or the value is not text.
std::optional<QString> decodeString(const Json* value) {
    // A null pointer stands for a missing member, so callers can pass findMember's result straight
    // in.
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    QString text = QString::fromStdString(value->get<std::string>()).trimmed();
    // Tested after trimming, so a stored " " counts as absent and the caller's fallback applies.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<qint64> decodeInt(const Json* value) {
    return readJsonInteger(value);
}

// Has to match the initial value of localSocksPort_ in the header; otherwise a record without a
// port would read differently from an all-defaults draft.
constexpr qint64 kDefaultLocalSocksPort = 10808;

// The split entry listens on the local SOCKS port and the full entry on the next one, so both
// must be ports.
std::optional<qint64> decodeLocalSocksPort(const Json* value) {
    const std::optional<qint64> port = decodeInt(value);
    // 65534 passes, since the full entry then gets 65535; 65535 and 0 are refused. A refused port
    // is not moved to the nearest valid one: the caller puts 10808 in its place.
    if (!port || *port < kLowestLocalSocksPort || *port > kHighestLocalSocksPort) {
        return std::nullopt;
    }
    return port;
}

QStringList decodeStringList(const Json* value) {
    return value == nullptr ? QStringList() : readJsonTextList(*value);
}

std::optional<ParsedDateTime> decodeTimestamp(const Json* value) {
    const std::optional<QString> text = decodeString(value);
    if (!text) {
        return std::nullopt;
    }
    // parseIso8601 reports bad text by throwing. Catching it here turns one unreadable date into
    // an absent one instead of failing the whole record.
    try {
        return parseIso8601(*text);
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

WhitelistIpUsageMap decodeWhitelistIpUsage(const Json* value) {
    WhitelistIpUsageMap usage;
    if (value == nullptr || !value->is_object()) {
        return usage;
    }
    for (const auto& [rawKey, member] : value->items()) {
        const QString key = QString::fromStdString(rawKey).trimmed();
        std::optional<WhitelistIpUsageRecord> record = WhitelistIpUsageRecord::fromJson(member);
        // A blank key or an unreadable record costs only its own entry; the loop goes on with the
        // rest.
        if (key.isEmpty() || !record) {
            continue;
        }
        // Keys that trim alike: the later record takes the earlier one's place.
        const auto existing = std::find_if(usage.begin(), usage.end(),
                                           [&](const auto& entry) { return entry.first == key; });
        // Replacing in place keeps each key unique and its position unchanged. If "a", "b" and "a
        // " arrive in that order, the result is "a", "b", with "a" holding the third record.
        if (existing != usage.end()) {
            existing->second = std::move(*record);
        } else {
            usage.append({key, std::move(*record)});
        }
    }
    return usage;
}

Json stringArray(const QStringList& list) {
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    Json array = Json::array();
    for (const QString& text : list) {
        array.push_back(utf8(text));
    }
    return array;
}

}  // namespace

// Only "firstSeenAt" decides whether there is a record. An unreadable "lastUsedAt" or a blank hash
// just leaves that field absent.
std::optional<WhitelistIpUsageRecord> WhitelistIpUsageRecord::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    std::optional<ParsedDateTime> firstSeenAt = decodeTimestamp(findMember(value, "firstSeenAt"));
    if (!firstSeenAt) {
        return std::nullopt;
    }
    return WhitelistIpUsageRecord{*firstSeenAt, decodeTimestamp(findMember(value, "lastUsedAt")),
                                  decodeString(findMember(value, "suppressedPayloadSha256"))};
}

Json WhitelistIpUsageRecord::toJson() const {
    Json json = Json::object();
    // Written in the zone it was read in: a text without a designator goes back out as local time
    // without one, so the value still compares equal after a round trip in the same time zone.
    json["firstSeenAt"] = utf8(formatIso8601(firstSeenAt));
    if (lastUsedAt) {
        json["lastUsedAt"] = utf8(formatIso8601(*lastUsedAt));
    }
    if (suppressedPayloadSha256) {
        json["suppressedPayloadSha256"] = utf8(*suppressedPayloadSha256);
    }
    return json;
}

// Only the host and the server name depend on the build; the other fields take their initial
// values from the header.
VpnDraft::VpnDraft(const VpnDraftDefaults& defaults)
    : serverAddress_(defaults.serverHost), serverName_(defaults.realityServerName) {}

VpnDraft VpnDraft::fromJson(const Json& object, const VpnDraftDefaults& defaults) {
    VpnDraft draft(defaults);
    const auto member = [&](const char* key) {
        return findMember(object, key);
    };
    const auto textOr = [&](const char* key, const QString& fallback) {
        return decodeString(member(key)).value_or(fallback);
    };

    // A missing address becomes the default host here, so the migration below treats such a record
    // as one on the default host.
    draft.serverAddress_ = textOr("serverAddress", defaults.serverHost);
    const std::optional<qint64> port = decodeInt(member("serverPort"));
    const std::optional<QString> name = decodeString(member("serverName"));

    // Stored values that were once our defaults move to the current ones.
    const bool oldDefaultHost = draft.serverAddress_ == defaults.serverHost ||
                                draft.serverAddress_ == defaults.formerServerHost;
    // An absent name equals neither former name, so it takes no part in the migration and simply
    // gets the current default below.
    const bool firstFormerName = name == defaults.firstFormerServerName;
    const bool secondFormerName = name == defaults.secondFormerServerName;
    // On the current or former default host, port 9444 with the second former name becomes port
    // 8443 with the current name. On any other host that same pair is the user's own and both
    // values stay.
    const bool oldDefaultCombination =
        oldDefaultHost && ((port == 8443 && firstFormerName) || (port == 9444 && secondFormerName));
    draft.serverPort_ = oldDefaultCombination || !port ? 8443 : *port;
    // The first former name is replaced on any host and port: a custom host on port 7000 with that
    // name keeps 7000 but gets the current name. The second is replaced only together with its old
    // host and port.
    draft.serverName_ =
        !name || firstFormerName || (secondFormerName && oldDefaultHost && port == 9444)
            ? defaults.realityServerName
            : *name;

    draft.whitelistEntries_ = decodeStringList(member("whitelistEntries"));
    draft.whitelistSuffixRules_ = decodeStringList(member("whitelistSuffixRules"));
    draft.whitelistPayloadSha256_ = textOr("whitelistPayloadSha256", QString());
    if (const std::optional<ParsedDateTime> generatedAt =
            decodeTimestamp(member("whitelistGeneratedAt"))) {
        // Only the instant is kept, not the zone it was read in; toJson writes it in UTC.
        draft.whitelistGeneratedAt_ = generatedAt->instant;
    }
    draft.whitelistIpUsage_ = decodeWhitelistIpUsage(member("whitelistIpUsage"));
    draft.xrayBinaryPath_ = textOr("xrayBinaryPath", QString());
    // The fallback is the field itself, which still holds its default at this point. The same goes
    // for the other fields below that name themselves.
    draft.flow_ = textOr("flow", draft.flow_);
    draft.fingerprint_ = textOr("fingerprint", draft.fingerprint_);
    draft.transportSecurity_ = textOr("transportSecurity", draft.transportSecurity_);
    draft.network_ = textOr("network", draft.network_);
    draft.clientId_ = textOr("clientId", QString());
    draft.realityPassword_ = textOr("realityPassword", QString());
    draft.shortId_ = textOr("shortId", QString());
    draft.localSocksHost_ = textOr("localSocksHost", draft.localSocksHost_);
    draft.localSocksPort_ =
        decodeLocalSocksPort(member("localSocksPort")).value_or(kDefaultLocalSocksPort);
    draft.selectedRegionId_ = textOr("selectedRegionId", QString());
    // Only a stored true turns it on: records written before it existed start as before.
    const Json* connectAtStart = member("connectAtStart");
    // The type is tested before get<bool>(), which throws for a value that is not a boolean.
    draft.connectAtStart_ =
        connectAtStart != nullptr && connectAtStart->is_boolean() && connectAtStart->get<bool>();
    return draft;
}

Json VpnDraft::toJson() const {
    Json json = Json::object();
    json["whitelistEntries"] = stringArray(whitelistEntries_);
    json["whitelistSuffixRules"] = stringArray(whitelistSuffixRules_);
    json["whitelistPayloadSha256"] = utf8(whitelistPayloadSha256_);
    // The key is left out when there is no date, which fromJson reads back as absent.
    if (whitelistGeneratedAt_) {
        json["whitelistGeneratedAt"] = utf8(formatIso8601Utc(*whitelistGeneratedAt_));
    }
    Json usage = Json::object();
    for (const auto& [address, record] : whitelistIpUsage_) {
        // Addresses are unique because decodeWhitelistIpUsage merged equal ones, so no record
        // overwrites another here.
        usage[utf8(address)] = record.toJson();
    }
    json["whitelistIpUsage"] = std::move(usage);
    // fromJson does not read this member back, so a stored true would have no effect.
    json["useFullAccess"] = useFullAccess();
    json["xrayBinaryPath"] = utf8(xrayBinaryPath_);
    json["serverAddress"] = utf8(serverAddress_);
    json["serverPort"] = serverPort_;
    json["serverName"] = utf8(serverName_);
    json["flow"] = utf8(flow_);
    json["fingerprint"] = utf8(fingerprint_);
    json["transportSecurity"] = utf8(transportSecurity_);
    json["network"] = utf8(network_);
    json["clientId"] = utf8(clientId_);
    json["realityPassword"] = utf8(realityPassword_);
    json["shortId"] = utf8(shortId_);
    json["localSocksHost"] = utf8(localSocksHost_);
    json["localSocksPort"] = localSocksPort_;
    json["selectedRegionId"] = utf8(selectedRegionId_);
    json["connectAtStart"] = connectAtStart_;
    return json;
}

// A present but empty string is a change and clears the field; only an absent one keeps the old
// value. whitelistIpUsage_ and localSocksHost_ have no counterpart in VpnDraftChanges and are
// carried over. A field added to that struct also needs a line here, or its changes are silently
// ignored.
VpnDraft VpnDraft::copyWith(const VpnDraftChanges& changes) const {
    VpnDraft copy = *this;
    const auto replace = [](auto& field, const auto& change) {
        if (change) {
            field = *change;
        }
    };
    replace(copy.clientId_, changes.clientId);
    replace(copy.fingerprint_, changes.fingerprint);
    replace(copy.flow_, changes.flow);
    replace(copy.network_, changes.network);
    replace(copy.realityPassword_, changes.realityPassword);
    replace(copy.selectedRegionId_, changes.selectedRegionId);
    replace(copy.serverAddress_, changes.serverAddress);
    replace(copy.serverName_, changes.serverName);
    replace(copy.serverPort_, changes.serverPort);
    replace(copy.shortId_, changes.shortId);
    replace(copy.transportSecurity_, changes.transportSecurity);
    replace(copy.whitelistEntries_, changes.whitelistEntries);
    replace(copy.whitelistPayloadSha256_, changes.whitelistPayloadSha256);
    replace(copy.whitelistSuffixRules_, changes.whitelistSuffixRules);
    replace(copy.whitelistGeneratedAt_, changes.whitelistGeneratedAt);
    replace(copy.xrayBinaryPath_, changes.xrayBinaryPath);
    replace(copy.localSocksPort_, changes.localSocksPort);
    replace(copy.connectAtStart_, changes.connectAtStart);
    return copy;
}

// The client id comes from the profile and everything else from the chosen server; whitelist,
// region, Xray path and local port stay as they were. Designated initializers must follow the
// order in which VpnDraftChanges declares its fields.
VpnDraft VpnDraft::applyAccessProfile(const VpnAccessProfile& profile,
                                      const VpnServerOption& option) const {
    return copyWith({.clientId = profile.uuid,
                     .fingerprint = option.fingerprint,
                     .flow = option.flow,
                     .network = option.network,
                     .realityPassword = option.password,
                     .serverAddress = option.address,
                     .serverName = option.serverName,
                     .serverPort = option.port,
                     .shortId = option.shortId,
                     .transportSecurity = option.security});
}

}  // namespace tamrel
