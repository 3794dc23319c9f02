#pragma once

// JSON text in and out. Member order matters to us (records are written in a fixed order),
// so every JSON value in the application is an ordered_json.

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tamrel {

using Json = nlohmann::ordered_json;

// Parses JSON text; text that is not JSON, or is nested more than 64 levels deep, raises
// FormatException with the reason.
Json parseJsonText(const QString& text);

// Compact JSON text ("{}" for an empty object), UTF-8.
std::string toCompactJson(const Json& value);

// The member `key` of `object`, or nullptr when `object` is not an object or lacks it.
const Json* findMember(const Json& object, const char* key);

// A JSON integer, or JSON text holding a decimal integer (surrounding white space allowed);
// nothing for anything else, numbers with a fraction part (8443.0) and values beyond 64 bits.
std::optional<qint64> readJsonInteger(const Json* value);

// One text per member of an array: texts unchanged, anything else in its JSON text form
// (1 → "1"). Empty for a value that is not an array.
QStringList readJsonTextList(const Json& value);

}  // namespace tamrel
