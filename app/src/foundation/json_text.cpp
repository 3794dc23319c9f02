#include "foundation/json_text.h"

#include <QCoreApplication>
#include <limits>
#include <string_view>

#include "foundation/errors.h"

namespace tamrel {

namespace {

// Deeper than anything the application reads by far. Each level costs a value of its own, so a
// text of a few megabytes nested millions deep would take hundreds of megabytes to hold.
constexpr int kMostNesting = 64;

bool nestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > kMostNesting) {
                    return true;
                }
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

}  // namespace

Json parseJsonText(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (nestedTooDeep(utf8)) {
        throw FormatException(QCoreApplication::translate(
                                  "JsonText", "Invalid JSON: nested more than %L1 levels deep")
                                  .arg(kMostNesting));
    }
    try {
        return Json::parse(utf8);
    } catch (const Json::exception& error) {
        // Syntax errors and numbers too large to hold alike. nlohmann prefixes its messages
        // with "[json.exception.<kind>.<id>] "; keep only the reason and its position.
        QString reason = QString::fromUtf8(error.what());
        if (const qsizetype bracket = reason.indexOf(QLatin1String("] ")); bracket >= 0) {
            reason = reason.mid(bracket + 2);
        }
        const QLatin1String parseError("parse error");
        if (reason.startsWith(parseError)) {
            reason = reason.mid(parseError.size()).trimmed();
            if (reason.startsWith(QLatin1Char(':'))) {
                reason = reason.mid(1).trimmed();
            }
            //: %1 is the JSON parser's own English text: where, and what it found there ("at
            //: line 1, column 2: syntax error ...").
            throw FormatException(
                QCoreApplication::translate("JsonText", "Invalid JSON %1").arg(reason));
        }
        //: %1 is the JSON parser's own English text.
        throw FormatException(
            QCoreApplication::translate("JsonText", "Invalid JSON: %1").arg(reason));
    }
}

std::string toCompactJson(const Json& value) {
    return value.dump();
}

const Json* findMember(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<qint64> readJsonInteger(const Json* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number_unsigned()) {
        const auto number = value->get<quint64>();
        if (number > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 number =
            QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

QStringList readJsonTextList(const Json& value) {
    QStringList list;
    if (!value.is_array()) {
        return list;
    }
    list.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& member : value) {
        list.append(
            QString::fromStdString(member.is_string() ? member.get<std::string>() : member.dump()));
    }
    return list;
}

}  // namespace tamrel
