#pragma once

// JSON text in and out. Member order matters to us (records are written in a fixed order),
// so every JSON value in the application is an ordered_json.

#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace tamrel {

using Json = nlohmann::ordered_json;

// Parses JSON text; text that is not JSON raises FormatException with the parser's reason.
Json parseJsonText(const QString& text);

// Compact JSON text ("{}" for an empty object), UTF-8.
std::string toCompactJson(const Json& value);

// The member `key` of `object`, or nullptr when `object` is not an object or lacks it.
const Json* findMember(const Json& object, const char* key);

}  // namespace tamrel
