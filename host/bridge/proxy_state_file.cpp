#include "bridge/proxy_state_file.h"

#include <cctype>
#include <limits>

#include "utf8.h"

namespace tamrel::host {

std::optional<std::string> FormatProxyState(const ProxySettings& settings) {
    std::string text;
    for (const ProxyField& field : settings) {
        const bool keyFits = !field.key.empty() &&
                             field.key.find_first_of("=\n") == std::string::npos &&
                             engine::isValidUtf8(field.key);
        const bool valueFits =
            field.value.find('\n') == std::string::npos && engine::isValidUtf8(field.value);
        if (!keyFits || !valueFits) {
            return std::nullopt;
        }
        text += field.key;
        text += '=';
        text += field.value;
        text += '\n';
    }
    return text;
}

std::optional<ProxySettings> ParseProxyState(std::string_view text, const ProxySettings& defaults) {
    ProxySettings settings = defaults;
    bool recognised = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        for (ProxyField& field : settings) {
            if (field.key == key) {
                const bool readable = engine::isValidUtf8(value);
                field.value = readable ? std::string(value) : std::string();
                recognised = recognised || readable;
            }
        }
    }
    if (!recognised) {
        return std::nullopt;
    }
    return settings;
}

}  // namespace tamrel::host
