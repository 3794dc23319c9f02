#include "bridge/socks_endpoint.h"

#include <algorithm>
#include <limits>

#include "bridge/lenient_integer.h"
#include "utf8.h"

namespace tamrel::host {

std::string SocksEndpoint::text() const {
    return host + ":" + std::to_string(port);
}

std::optional<SocksEndpoint> ParseLocalEndpoint(std::string_view value) {
    if (value.empty()) {
        return std::nullopt;
    }
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == value.size()) {
        return std::nullopt;
    }
    const std::string_view host = value.substr(0, colon);
    const std::string_view port = value.substr(colon + 1);
    if (!engine::isValidUtf8(host) || !engine::isValidUtf8(port)) {
        return std::nullopt;
    }
    // A 32-bit port, saturating like the Windows runtime's reader.
    const std::int64_t number =
        std::min<std::int64_t>(ReadLenientInteger(port), std::numeric_limits<std::int32_t>::max());
    if (number <= 0) {
        return std::nullopt;
    }
    return SocksEndpoint{std::string(host), static_cast<std::int32_t>(number)};
}

}  // namespace tamrel::host
