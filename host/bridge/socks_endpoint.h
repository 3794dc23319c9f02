#pragma once

// The local SOCKS entry the tunnel listens on, as the application sends it ("host:port").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrel::host {

struct SocksEndpoint {
    std::string host;       // UTF-8, never empty
    std::int32_t port = 0;  // greater than 0

    // "host:port" with the port in decimal.
    std::string text() const;
    bool operator==(const SocksEndpoint&) const = default;
};

// Splits at the last ":" so "[::1]:10808" keeps its brackets in the host. The port is read
// leniently (leading white space and sign, digits up to the first other character); it must
// end up greater than 0. Texts that are not valid UTF-8 count as empty.
std::optional<SocksEndpoint> ParseLocalEndpoint(std::string_view value);

}  // namespace tamrel::host
