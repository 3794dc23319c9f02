#pragma once

// The text of "system-proxy-state.txt", which holds the user's own proxy setting while a tunnel
// is up: one "key=value" line per saved field, each ended by a single line feed, values not
// escaped. Reading is forgiving, so a hand-edited or partly damaged file still restores
// something: the text is split at line feeds; empty lines and lines without "=" are skipped; the
// first "=" splits key and value; unknown keys are ignored; a key given twice takes its last
// value; a field without a line keeps its default; a value that is not UTF-8 counts as empty. A
// carriage return stays part of the value. A text without a single line of a known key and a
// UTF-8 value is no saved setting at all (an empty or overwritten file): restoring only defaults
// from it would wipe the user's own setting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/lenient_integer.h"
#include "bridge/proxy_settings_backend.h"

namespace tamrel::host {

// The file text, or nothing when a field cannot be read back exactly: an empty key, a key
// holding "=", or a key or value holding a line feed or text that is not UTF-8.
std::optional<std::string> FormatProxyState(const ProxySettings& settings);

// The fields of `defaults`, in that order, with the values `text` gives them; nothing when no
// line of `text` names one of them with a UTF-8 value.
std::optional<ProxySettings> ParseProxyState(std::string_view text, const ProxySettings& defaults);

}  // namespace tamrel::host
