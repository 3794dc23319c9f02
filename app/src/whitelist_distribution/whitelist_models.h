#pragma once

// The decrypted whitelist: the payload inside the encrypted envelope and its rules. Readers are
// strict: a single malformed rule fails the whole payload, so a damaged list never half-applies.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/json_text.h"
#include "models/instant.h"
#include "whitelist_distribution/whitelist_acceptance.h"

namespace tamrel {

// In this order, which is also the order of WhitelistRule::compareTo.
enum class WhitelistRuleType {
    domain,  // an exact domain name
    suffix,  // a domain suffix
    cidr,    // an IP range in CIDR notation
};

struct WhitelistRuleTypeJson {
    // "domain", "suffix" or "cidr", exactly; anything else raises FormatException.
    static WhitelistRuleType fromJson(const QString& text);
    // The same for the name as UTF-8.
    static WhitelistRuleType fromJsonUtf8(std::string_view text);
    static QString toJson(WhitelistRuleType type);
};

struct WhitelistRule {
    WhitelistRuleType type = WhitelistRuleType::domain;
    QString value;  // taken as given: not validated, trimmed or case-folded

    static WhitelistRule fromJson(const Json& object);
    // The checks of fromJson, given the members "type" and "value" as UTF-8, each nullptr when
    // absent or not JSON text. Shared with the streaming payload reader.
    static WhitelistRule fromMembers(const std::string* type, const std::string* value);
    Json toJson() const;

    // By type in enumeration order, then by value in UTF-16 code unit order; <0, 0 or >0.
    int compareTo(const WhitelistRule& other) const;
    bool operator==(const WhitelistRule&) const = default;
};

size_t qHash(const WhitelistRule& rule, size_t seed = 0) noexcept;

// Member readers shared by the whitelist's JSON records: nothing when the member is absent or
// of another type. An integer must be a JSON integer that fits in 64 signed bits.
std::optional<QString> whitelistJsonText(const Json& object, const char* key);
std::optional<qint64> whitelistJsonInteger(const Json& object, const char* key);

struct WhitelistPayload {
    // Read as it is; only kWhitelistPayloadSchemaVersion is adopted (whitelist_acceptance.h).
    qint64 schemaVersion = kWhitelistPayloadSchemaVersion;
    Instant generatedAt{};
    QString sourcePath;    // informational
    QString sourceSha256;  // informational
    QList<WhitelistRule> rules;

    static WhitelistPayload fromJson(const Json& object);
    // Reads JSON text (UTF-8) straight into the payload, without a JSON tree: nothing when the
    // text is JSON but not an object, and otherwise the result or the error of
    // fromJson(parseJsonText(text)) for the text whose UTF-8 `utf8` is.
    static std::optional<WhitelistPayload> fromJsonText(QByteArrayView utf8);
    Json toJson() const;
    bool operator==(const WhitelistPayload&) const = default;
};

}  // namespace tamrel
