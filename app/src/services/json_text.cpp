/*
 * Translates between JSON text and Json values and looks up members. A parser exception leaves
 * parseJsonText as a FormatException with a shortened reason, while exceptions from toCompactJson
 * pass through unchanged.
 */
#include "services/json_text.h"

#include "errors.h"

namespace tamrel {

Json parseJsonText(const QString& text) {
    try {
        return Json::parse(text.toStdString());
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
            throw FormatException(QStringLiteral("Invalid JSON %1").arg(reason));
        }
        throw FormatException(QStringLiteral("Invalid JSON: %1").arg(reason));
    }
}

std::string toCompactJson(const Json& value) {
    return value.dump();
}

// The pointer refers into `object`, so use it before that object is changed or destroyed.
const Json* findMember(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace tamrel
