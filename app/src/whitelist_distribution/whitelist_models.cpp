/*
 * Turns the JSON text of a whitelist into a WhitelistPayload, and a payload back into JSON. Text
 * is tried first with a scanner that accepts only a plain form, then with a reader of SAX events,
 * and last, when those events fail, with the JSON tree. Each of these paths collects a
 * PayloadMembers and hands it to `payloadFromMembers`, so the checks and their order are written
 * once. The scanner gives up by returning nothing instead of raising a rule's error, which leaves
 * that error to the next reader. The same scanning code also serves callers that want only the
 * rule values, through a different rule sink.
 */
#include "whitelist_distribution/whitelist_models.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <exception>
#include <limits>
#include <utility>

#include "foundation/errors.h"
#include "whitelist_distribution/whitelist_json_events.h"
#include "whitelist_distribution/whitelist_json_scan.h"

namespace tamrel {
namespace {

// The payload's members other than its rules, as either reader found them: nothing for a
// member that is absent or of another type.
struct PayloadMembers {
    std::optional<qint64> schemaVersion;
    std::optional<QString> generatedAt;
    std::optional<QString> sourcePath;
    std::optional<QString> sourceSha256;
    // Set back to false when a later "rules" member is not an array, so rules already collected
    // from an earlier one cannot pass for the payload's own.
    bool rulesIsArray = false;
};

// The checks of both readers, in the order that decides which error a payload with several
// faults raises: the members, then the date, then the rules (`readRules`, which raises the
// error of the first bad rule).
template <typename ReadRules>
WhitelistPayload payloadFromMembers(PayloadMembers members, ReadRules readRules) {
    // An optional that holds an empty text counts as present here; only an absent member or one of
    // another type fails. The version's number is not compared with anything, so a payload of
    // version 99 gets through this check.
    if (!members.schemaVersion || !members.generatedAt || !members.sourcePath ||
        !members.sourceSha256 || !members.rulesIsArray) {
        throw FormatException(
            QCoreApplication::translate("WhitelistModels", "Invalid whitelist payload JSON."));
    }
    WhitelistPayload payload;
    payload.schemaVersion = *members.schemaVersion;
    payload.generatedAt = parseIso8601Instant(*members.generatedAt);
    payload.sourcePath = std::move(*members.sourcePath);
    payload.sourceSha256 = std::move(*members.sourceSha256);
    // Called last and once. The callers' lambdas rely on that: by now "rules" is known to be an
    // array, and they may move their list out.
    payload.rules = readRules();
    return payload;
}

// Used for reading only. `toJson` spells the same names in its own switch, so a new type has to be
// added in both places or it will not survive being written and read again.
constexpr std::pair<std::string_view, WhitelistRuleType> kRuleTypeNames[] = {
    {"domain", WhitelistRuleType::domain},
    {"suffix", WhitelistRuleType::suffix},
    {"cidr", WhitelistRuleType::cidr},
};

FormatException unsupportedRuleType(const QString& text) {
    //: %1 is the type of rule the service named.
    return FormatException(
        QCoreApplication::translate("WhitelistModels", "Unsupported whitelist rule type: %1")
            .arg(text));
}

// Returns nothing for an unknown name instead of raising, so that `scanRules` can back out quietly
// while `fromJsonUtf8` turns the same result into an error. The match is exact: "cidr" is found,
// "CIDR" is not.
std::optional<WhitelistRuleType> ruleTypeNamed(std::string_view text) {
    for (const auto& [name, type] : kRuleTypeNames) {
        if (text == name) {
            return type;
        }
    }
    return std::nullopt;
}

TypeException ruleIsNotAnObject() {
    return TypeException(
        QCoreApplication::translate("WhitelistModels", "A whitelist rule is not a JSON object."));
}

}  // namespace

std::optional<QString> whitelistJsonText(const Json& object, const char* key) {
    const Json* member = findMember(object, key);
    if (member == nullptr || !member->is_string()) {
        return std::nullopt;
    }
    // The reference avoids a copy of the std::string before the conversion from UTF-8. An empty
    // JSON string gives an empty QString, not nothing.
    return QString::fromStdString(member->get_ref<const std::string&>());
}

// A JSON integer that fits in 64 signed bits.
std::optional<qint64> whitelistJsonInteger(const Json& object, const char* key) {
    const Json* member = findMember(object, key);
    if (member == nullptr || !member->is_number_integer()) {
        return std::nullopt;
    }
    // `is_number_integer` is also true for unsigned numbers, and converting one above the signed
    // maximum would change its value. So 9223372036854775807 is returned, while
    // 9223372036854775808 gives nothing.
    if (member->is_number_unsigned() &&
        member->get<quint64>() > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return member->get<qint64>();
}

WhitelistRuleType WhitelistRuleTypeJson::fromJson(const QString& text) {
    for (const auto& [name, type] : kRuleTypeNames) {
        // The names in the table are plain ASCII, so viewing them as Latin-1 compares them exactly
        // and without building a QString for each.
        if (text == QLatin1StringView(name.data(), static_cast<qsizetype>(name.size()))) {
            return type;
        }
    }
    throw unsupportedRuleType(text);
}

WhitelistRuleType WhitelistRuleTypeJson::fromJsonUtf8(std::string_view text) {
    if (const std::optional<WhitelistRuleType> type = ruleTypeNamed(text)) {
        return *type;
    }
    throw unsupportedRuleType(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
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
    // Reached only if `type` holds a number outside the enumeration, which is undefined behaviour
    // here. Cast a number to WhitelistRuleType only after checking its range.
    Q_UNREACHABLE();
}

// The lambda hands out pointers into `object`, or nullptr for a member that is absent or not text.
// They are used at once by `fromMembers`, which makes its own QString, so the rule keeps nothing
// of the tree.
WhitelistRule WhitelistRule::fromJson(const Json& object) {
    const auto text = [&](const char* key) -> const std::string* {
        const Json* member = findMember(object, key);
        return member != nullptr && member->is_string() ? &member->get_ref<const std::string&>()
                                                        : nullptr;
    };
    return fromMembers(text("type"), text("value"));
}

WhitelistRule WhitelistRule::fromMembers(const std::string* type, const std::string* value) {
    // Missing members are reported before an unknown type: a rule {"type":"x"} raises this error,
    // and only with a text "value" beside it does it raise the unsupported type error.
    if (type == nullptr || value == nullptr) {
        throw FormatException(
            QCoreApplication::translate("WhitelistModels", "Invalid whitelist rule JSON."));
    }
    return WhitelistRule{WhitelistRuleTypeJson::fromJsonUtf8(*type),
                         QString::fromStdString(*value)};
}

Json WhitelistRule::toJson() const {
    Json json = Json::object();
    json["type"] = WhitelistRuleTypeJson::toJson(type).toStdString();
    json["value"] = value.toStdString();
    return json;
}

// The type decides first, so the domain "z.example" sorts before the suffix "a.example". The
// result is 0 exactly when `operator==` holds, because both compare the same two fields with case.
int WhitelistRule::compareTo(const WhitelistRule& other) const {
    if (type != other.type) {
        return type < other.type ? -1 : 1;
    }
    return QString::compare(value, other.value, Qt::CaseSensitive);
}

size_t qHash(const WhitelistRule& rule, size_t seed) noexcept {
    // Hashes the same two fields that `operator==` compares, so equal rules get equal hashes. A
    // field added to the comparison may be left out here, but one that equality ignores must not
    // be added.
    return qHashMulti(seed, static_cast<int>(rule.type), rule.value);
}

WhitelistPayload WhitelistPayload::fromJson(const Json& object) {
    const Json* rules = findMember(object, "rules");
    PayloadMembers members{
        whitelistJsonInteger(object, "schema_version"), whitelistJsonText(object, "generated_at"),
        whitelistJsonText(object, "source_path"), whitelistJsonText(object, "source_sha256"),
        rules != nullptr && rules->is_array()};
    // `rules` may be nullptr at this point. The lambda can dereference it because
    // `payloadFromMembers` calls it only after `rulesIsArray` has been found true.
    return payloadFromMembers(std::move(members), [rules] {
        QList<WhitelistRule> read;
        read.reserve(static_cast<qsizetype>(rules->size()));
        for (const Json& rule : *rules) {
            // Rules are checked in array order and the first bad one ends the reading, so its
            // error is the one raised even if later rules are bad too.
            if (!rule.is_object()) {
                throw ruleIsNotAnObject();
            }
            read.append(WhitelistRule::fromJson(rule));
        }
        return read;
    });
}

namespace {

// The payload from SAX events. A member may repeat, and then its last value counts, as in the
// tree; so a rule's error is only kept, and raised once the whole text has been read and the
// other members checked, just as the tree reader would meet it.
class PayloadEvents : public whitelist_json::JsonEvents<PayloadEvents> {
public:
    using Scalar = whitelist_json::Scalar;

    bool value(const Scalar& scalar) {
        if (depth_ == 0) {
            // A lone scalar such as 5 is valid JSON but no payload; `fromJsonText` then returns
            // nothing instead of raising.
            isObject = false;
        } else if (depth_ == 1 && isObject) {
            // The test of `isObject` keeps the elements of a top-level array, which are at depth 1
            // as well, from being taken for members.
            setMember(scalar);
        } else if (depth_ == 2 && inRules_) {
            keepRuleError(std::make_exception_ptr(ruleIsNotAnObject()));
        } else if (depth_ == 3 && inRule_) {
            setRuleMember(scalar.kind == Scalar::Kind::text ? scalar.text : nullptr);
        }
        return true;
    }

    bool key(std::string& name) {
        // Keys come only from objects, so a key at depth 1 already means that the top level is
        // one. At depth 3 `inRule_` is needed too, since {"other":[{"type":"x"}]} has a key at
        // that depth outside the rules.
        if (depth_ == 1) {
            member_ = memberNamed(name);
        } else if (depth_ == 3 && inRule_) {
            ruleMember_ = name == "type"    ? RuleMember::type
                          : name == "value" ? RuleMember::value
                                            : RuleMember::other;
        }
        return true;
    }

    // `depth_` still counts the containers around the new one here: 0 for the top level, 1 for a
    // payload member, 2 for an element of the rules array, 3 for a member of a rule. Anything
    // deeper matches no branch and is passed over.
    bool open(bool isArray) {
        if (depth_ == 0) {
            isObject = !isArray;
        } else if (depth_ == 1 && isObject) {
            // Has to come before the test for the rules array, because for "rules" it sets
            // `rulesIsArray` to false. An array sets it to true again just below, while an object
            // leaves it false.
            setMember(Scalar{});
            if (member_ == Member::rules && isArray) {
                members.rulesIsArray = true;
                inRules_ = true;
                // A repeated "rules" starts afresh, errors included: {"rules":[5],"rules":[]}
                // first keeps an error for the 5, then drops it here and ends with a valid empty
                // list.
                rules.clear();
                firstRuleError = nullptr;
            }
        } else if (depth_ == 2 && inRules_) {
            if (isArray) {
                keepRuleError(std::make_exception_ptr(ruleIsNotAnObject()));
            } else {
                inRule_ = true;
                // Only the flags are reset. `type_` and `value_` still hold the previous rule's
                // text, which must not be read while its flag is false.
                hasType_ = false;
                hasValue_ = false;
            }
        } else if (depth_ == 3 && inRule_) {
            // A list or object as a rule's member counts as a value that is not text, so it also
            // cancels an earlier text of the same name.
            setRuleMember(nullptr);
        }
        ++depth_;
        return true;
    }

    bool close() {
        // Lowered before the tests, so `depth_` has the value it had when `open` looked at the
        // same container. A rule's end is therefore seen at depth 2, and the end of a member's
        // list or object at depth 1.
        --depth_;
        if (depth_ == 2 && inRule_) {
            inRule_ = false;
            // After the first error no more rules are built, since the list will not be returned:
            // the reader raises the kept error or an earlier check's error instead.
            if (!firstRuleError) {
                try {
                    rules.append(WhitelistRule::fromMembers(hasType_ ? &type_ : nullptr,
                                                            hasValue_ ? &value_ : nullptr));
                } catch (const TamrelException&) {
                    // Keeps the exception with its own type, so the later rethrow raises the same
                    // FormatException that the tree reader would.
                    firstRuleError = std::current_exception();
                }
            }
        } else if (depth_ == 1) {
            inRules_ = false;
        }
        return true;
    }

    bool isObject = false;
    PayloadMembers members;
    QList<WhitelistRule> rules;         // of the last "rules" array
    std::exception_ptr firstRuleError;  // of the last "rules" array

private:
    enum class Member { schemaVersion, generatedAt, sourcePath, sourceSha256, rules, other };
    enum class RuleMember { type, value, other };

    static Member memberNamed(const std::string& name) {
        if (name == "rules") {
            return Member::rules;
        }
        if (name == "schema_version") {
            return Member::schemaVersion;
        }
        if (name == "generated_at") {
            return Member::generatedAt;
        }
        if (name == "source_path") {
            return Member::sourcePath;
        }
        if (name == "source_sha256") {
            return Member::sourceSha256;
        }
        return Member::other;
    }

    // Overwrites whatever an earlier member of that name left, also with nothing:
    // {"schema_version":1,"schema_version":"x"} ends without a version and fails the members'
    // check.
    void setMember(const Scalar& scalar) {
        const auto text = [&]() -> std::optional<QString> {
            if (scalar.kind != Scalar::Kind::text) {
                return std::nullopt;
            }
            return QString::fromStdString(*scalar.text);
        };
        switch (member_) {
            case Member::schemaVersion:
                members.schemaVersion = scalar.kind == Scalar::Kind::integer
                                            ? std::optional<qint64>(scalar.integer)
                                            : std::nullopt;
                break;
            case Member::generatedAt:
                members.generatedAt = text();
                break;
            case Member::sourcePath:
                members.sourcePath = text();
                break;
            case Member::sourceSha256:
                members.sourceSha256 = text();
                break;
            case Member::rules:
                members.rulesIsArray = false;
                break;
            case Member::other:
                break;
        }
    }

    // `text` is nullptr for a value that is not JSON text.
    void setRuleMember(const std::string* text) {
        if (ruleMember_ == RuleMember::type) {
            // The flag follows the last value, so a text "type" followed by a "type" of null
            // leaves the rule without one.
            hasType_ = text != nullptr;
            if (hasType_) {
                type_.assign(*text);
            }
        } else if (ruleMember_ == RuleMember::value) {
            hasValue_ = text != nullptr;
            if (hasValue_) {
                value_.assign(*text);
            }
        }
    }

    void keepRuleError(std::exception_ptr error) {
        if (!firstRuleError) {
            firstRuleError = std::move(error);
        }
    }

    // The number of lists and objects open around the current event.
    int depth_ = 0;
    Member member_ = Member::other;
    bool inRules_ = false;  // directly inside the "rules" array
    bool inRule_ = false;   // directly inside an object of that array
    RuleMember ruleMember_ = RuleMember::other;
    bool hasType_ = false;
    bool hasValue_ = false;
    std::string type_;
    std::string value_;
};

// The rules array that comes next, every rule an object with a known "type" and a text "value";
// false for anything else, even where the general reader would only raise a rule's error. Each
// rule goes to `rules.add(type, value)`, after `rules.clear()`.
template <typename RuleSink>
bool scanRules(whitelist_json::JsonScanner& scan, RuleSink& rules) {
    // Also drops the rules of an earlier "rules" array in the same payload, so only the last array
    // counts.
    rules.clear();
    if (!scan.take('[')) {
        return false;
    }
    if (scan.take(']')) {
        return true;
    }
    do {
        // The form the service writes is read straight through; anything else member by member.
        const char* const start = scan.position();
        std::string_view compactType;
        std::string_view compactValue;
        if (scan.exactly(R"({"type":)") && scan.text(compactType) && scan.exactly(R"(,"value":)") &&
            scan.text(compactValue) && scan.exactly("}")) {
            const std::optional<WhitelistRuleType> known = ruleTypeNamed(compactType);
            if (!known) {
                // No second try is needed, as reading the same rule member by member would find
                // the same unknown type. The caller gets false and the event reader raises the
                // error with the type's name.
                return false;
            }
            rules.add(*known, compactValue);
            // In a do-while loop `continue` goes to the condition, so the comma after this rule is
            // still taken there.
            continue;
        }
        scan.rewind(start);
        if (!scan.take('{')) {
            return false;
        }
        std::optional<std::string_view> type;
        std::optional<std::string_view> value;
        if (!scan.take('}')) {
            do {
                std::string_view name;
                whitelist_json::ScannedValue member;
                if (!scan.text(name) || !scan.take(':') || !scan.scalar(member)) {
                    return false;
                }
                // The last of a repeated member counts.
                const auto text = member.kind == whitelist_json::ScannedValue::Kind::text
                                      ? std::optional(member.text)
                                      : std::optional<std::string_view>();
                // Members with other names are read and ignored, so an extra member does not make
                // a rule invalid.
                if (name == "type") {
                    type = text;
                } else if (name == "value") {
                    value = text;
                }
            } while (scan.take(','));
            if (!scan.take('}')) {
                return false;
            }
        }
        const std::optional<WhitelistRuleType> known =
            type ? ruleTypeNamed(*type) : std::optional<WhitelistRuleType>();
        // Covers an unknown type as well as an empty rule {} or one whose "type" or "value" was
        // last given as something other than text.
        if (!known || !value) {
            return false;
        }
        rules.add(*known, *value);
    } while (scan.take(','));
    return scan.take(']');
}

// The members of a payload of the plain form, its rules going to `rules` (see scanRules);
// nothing when the text is not of that form.
template <typename RuleSink>
std::optional<PayloadMembers> scanPayloadMembers(QByteArrayView utf8, RuleSink& rules) {
    whitelist_json::JsonScanner scan(utf8);
    PayloadMembers members;
    if (!scan.take('{')) {
        return std::nullopt;
    }
    if (!scan.take('}')) {
        do {
            std::string_view name;
            if (!scan.text(name) || !scan.take(':')) {
                return std::nullopt;
            }
            // Only an array goes to `scanRules`, which takes the bracket itself. A scalar "rules"
            // falls through to the general case and clears `rulesIsArray`.
            if (name == "rules" && scan.next('[')) {
                if (!scanRules(scan, rules)) {
                    return std::nullopt;
                }
                members.rulesIsArray = true;
                continue;
            }
            whitelist_json::ScannedValue value;
            if (!scan.scalar(value)) {
                return std::nullopt;
            }
            const auto text = [&]() -> std::optional<QString> {
                if (value.kind != whitelist_json::ScannedValue::Kind::text) {
                    return std::nullopt;
                }
                return QString::fromUtf8(value.text.data(),
                                         static_cast<qsizetype>(value.text.size()));
            };
            if (name == "schema_version") {
                members.schemaVersion = value.kind == whitelist_json::ScannedValue::Kind::integer
                                            ? std::optional(value.integer)
                                            : std::nullopt;
            } else if (name == "generated_at") {
                members.generatedAt = text();
            } else if (name == "source_path") {
                members.sourcePath = text();
            } else if (name == "source_sha256") {
                members.sourceSha256 = text();
            } else if (name == "rules") {
                members.rulesIsArray = false;
            }
        } while (scan.take(','));
        if (!scan.take('}')) {
            return std::nullopt;
        }
    }
    // Anything left after the closing brace means that this is not one plain object, and the whole
    // result is given up although the members were read.
    if (!scan.atEnd()) {
        return std::nullopt;
    }
    return members;
}

// The rules as the payload holds them.
struct RuleList {
    void clear() { rules.clear(); }
    // Copies the value into a QString, so this list does not depend on the scanned text.
    void add(WhitelistRuleType type, std::string_view value) {
        rules.append(WhitelistRule{
            type, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))});
    }

    QList<WhitelistRule> rules;
};

// Only the values, left in the text.
struct RuleValueViews {
    void clear() {
        for (std::vector<std::string_view>& values : scanned.byType) {
            values.clear();
        }
    }
    void add(WhitelistRuleType type, std::string_view value) {
        // The enumerator's number is the index: domain 0, suffix 1, cidr 2. `byType` needs an
        // entry for every type, so it has to grow with the enumeration.
        scanned.byType[static_cast<size_t>(type)].push_back(value);
    }

    whitelist_json::ScannedRuleValues scanned;
};

}  // namespace

namespace whitelist_json {

// Returning nothing means only that another reader must decide. A text of the plain form with a
// missing member or a bad date raises its error from here.
std::optional<WhitelistPayload> scanPayload(QByteArrayView utf8) {
    RuleList rules;
    std::optional<PayloadMembers> members = scanPayloadMembers(utf8, rules);
    if (!members) {
        return std::nullopt;
    }
    return payloadFromMembers(std::move(*members), [&rules] { return std::move(rules.rules); });
}

// The returned values are views into `utf8`, so the caller must keep that buffer alive and
// unchanged for as long as it uses them.
std::optional<ScannedRuleValues> scanPayloadRuleValues(QByteArrayView utf8) {
    RuleValueViews views;
    std::optional<PayloadMembers> members = scanPayloadMembers(utf8, views);
    if (!members) {
        return std::nullopt;
    }
    // For the members' checks and errors; the rules are all valid by now.
    const WhitelistPayload payload =
        payloadFromMembers(std::move(*members), [] { return QList<WhitelistRule>(); });
    // Only the version and the date are passed on. The source path and hash must be present for
    // the check to succeed, but they are dropped here.
    views.scanned.schemaVersion = payload.schemaVersion;
    views.scanned.generatedAt = payload.generatedAt;
    // The explicit move is needed because a member of a local variable, unlike the variable
    // itself, is not moved on return by the language; without it the vectors would be copied.
    return std::move(views.scanned);
}

}  // namespace whitelist_json

std::optional<WhitelistPayload> WhitelistPayload::fromJsonText(QByteArrayView utf8) {
    // Only an empty result leads to the slower readers. An exception raised by the scan goes
    // straight to the caller.
    if (std::optional<WhitelistPayload> payload = whitelist_json::scanPayload(utf8)) {
        return payload;
    }
    PayloadEvents events;
    if (!whitelist_json::readJsonEvents(utf8, events)) {
        // Not JSON: the tree reader raises the parser's error. (Text that is not UTF-8 may
        // turn into JSON on the way, and is then read as the tree reader reads it.)
        const Json object = parseJsonText(whitelist_json::textOfUtf8(utf8));
        return object.is_object() ? std::optional(fromJson(object)) : std::nullopt;
    }
    if (!events.isObject) {
        return std::nullopt;
    }
    // A kept rule error is raised inside the lambda, after the other checks: a payload with both a
    // bad date and a bad rule reports the date, as `fromJson` does.
    return payloadFromMembers(std::move(events.members), [&events] {
        if (events.firstRuleError) {
            std::rethrow_exception(events.firstRuleError);
        }
        return std::move(events.rules);
    });
}

Json WhitelistPayload::toJson() const {
    Json rulesJson = Json::array();
    for (const WhitelistRule& rule : rules) {
        rulesJson.push_back(rule.toJson());
    }
    Json json = Json::object();
    json["schema_version"] = schemaVersion;
    // The date is written in UTC. The member names here must stay the same as those the three
    // readers look for.
    json["generated_at"] = formatIso8601Utc(generatedAt).toStdString();
    json["source_path"] = sourcePath.toStdString();
    json["source_sha256"] = sourceSha256.toStdString();
    json["rules"] = std::move(rulesJson);
    return json;
}

}  // namespace tamrel
