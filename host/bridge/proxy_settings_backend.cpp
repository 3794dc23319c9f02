#include "bridge/proxy_settings_backend.h"

#include <algorithm>

namespace tamrel::host {

const std::string* FindProxyField(const ProxySettings& settings, std::string_view key) {
    const auto it = std::find_if(settings.begin(), settings.end(),
                                 [key](const ProxyField& field) { return field.key == key; });
    return it == settings.end() ? nullptr : &it->value;
}

}  // namespace tamrel::host
