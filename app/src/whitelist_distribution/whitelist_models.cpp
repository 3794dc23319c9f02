#include "whitelist_distribution/whitelist_models.h"

#include <QHashFunctions>
#include <limits>

#include "errors.h"

namespace tamrel {

std::optional<QString> whitelistJsonText(const Json& object, const char* key) {
    const Json* member = findMember(object, key);
    if (member == nullptr || !member->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(member->get_ref<const std::string&>());
}

// A JSON integer that fits in 64 signed bits.
std::optional<qint64> whitelistJsonInteger(const Json& object, const char* key) {
    const Json* member = findMember(object, key);
    if (member == nullptr || !member->is_number_integer()) {
        return std::nullopt;
    }
    if (member->is_number_unsigned() &&
        member->get<quint64>() > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return member->get<qint64>();
}

WhitelistRuleType WhitelistRuleTypeJson::fromJson(const QString& text) {
    if (text == QLatin1String("domain")) {
        return WhitelistRuleType::domain;
    }
    if (text == QLatin1String("suffix")) {
        return WhitelistRuleType::suffix;
    }
    if (text == QLatin1String("cidr")) {
        return WhitelistRuleType::cidr;
    }
    throw FormatException(QStringLiteral("Unsupported whitelist rule type: ") + text);
}

QString WhitelistRuleTypeJson::toJson(WhitelistRuleType type) {
    switch (type) {
        case WhitelistRuleType::domain:
            return QStringLiteral("domain");
        case WhitelistRuleType::suffix:
            return QStringLiteral("suffix");
        case WhitelistRuleType::cidr:
            return QStringLiteral("cidr");
    }
    Q_UNREACHABLE();
}

WhitelistRule WhitelistRule::fromJson(const Json& object) {
    std::optional<QString> type = whitelistJsonText(object, "type");
    std::optional<QString> value = whitelistJsonText(object, "value");
    if (!type || !value) {
        throw FormatException(QStringLiteral("Invalid whitelist rule JSON."));
    }
    return WhitelistRule{WhitelistRuleTypeJson::fromJson(*type), std::move(*value)};
}

Json WhitelistRule::toJson() const {
    Json json = Json::object();
    json["type"] = WhitelistRuleTypeJson::toJson(type).toStdString();
    json["value"] = value.toStdString();
    return json;
}

int WhitelistRule::compareTo(const WhitelistRule& other) const {
    if (type != other.type) {
        return type < other.type ? -1 : 1;
    }
    return QString::compare(value, other.value, Qt::CaseSensitive);
}

size_t qHash(const WhitelistRule& rule, size_t seed) noexcept {
    return qHashMulti(seed, static_cast<int>(rule.type), rule.value);
}

WhitelistPayload WhitelistPayload::fromJson(const Json& object) {
    const std::optional<qint64> schemaVersion = whitelistJsonInteger(object, "schema_version");
    const std::optional<QString> generatedAt = whitelistJsonText(object, "generated_at");
    std::optional<QString> sourcePath = whitelistJsonText(object, "source_path");
    std::optional<QString> sourceSha256 = whitelistJsonText(object, "source_sha256");
    const Json* rules = findMember(object, "rules");
    if (!schemaVersion || !generatedAt || !sourcePath || !sourceSha256 || rules == nullptr ||
        !rules->is_array()) {
        throw FormatException(QStringLiteral("Invalid whitelist payload JSON."));
    }

    WhitelistPayload payload;
    payload.schemaVersion = *schemaVersion;
    payload.generatedAt = parseIso8601Instant(*generatedAt);
    payload.sourcePath = std::move(*sourcePath);
    payload.sourceSha256 = std::move(*sourceSha256);
    payload.rules.reserve(static_cast<qsizetype>(rules->size()));
    for (const Json& rule : *rules) {
        if (!rule.is_object()) {
            throw TypeException(QStringLiteral("A whitelist rule is not a JSON object."));
        }
        payload.rules.append(WhitelistRule::fromJson(rule));
    }
    return payload;
}

Json WhitelistPayload::toJson() const {
    Json rulesJson = Json::array();
    for (const WhitelistRule& rule : rules) {
        rulesJson.push_back(rule.toJson());
    }
    Json json = Json::object();
    json["schema_version"] = schemaVersion;
    json["generated_at"] = formatIso8601Utc(generatedAt).toStdString();
    json["source_path"] = sourcePath.toStdString();
    json["source_sha256"] = sourceSha256.toStdString();
    json["rules"] = std::move(rulesJson);
    return json;
}

}  // namespace tamrel
