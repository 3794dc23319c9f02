/*
 * Feeds ParseLocalEndpoint a table of host and port texts and compares the endpoint, written back
 * as text, or the lack of one.
 */
#include "bridge/socks_endpoint.h"

#include <gtest/gtest.h>

#include "utf8.h"

namespace tamrel::host {
namespace {

TEST(ParseLocalEndpointTest, SplitsAtTheLastColonAndReadsThePortLeniently) {
    // Port digits count up to the first other character, so "12ab" gives 12, and too large a
    // number is held at 2147483647. An empty host, a port below 1 or bytes that are not UTF-8 give
    // no endpoint.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"127.0.0.1:10808", "127.0.0.1:10808"},
        {"127.0.0.1:010808", "127.0.0.1:10808"},
        {"[::1]:10808", "[::1]:10808"},
        {"localhost:12ab", "localhost:12"},
        {"host: +80", "host:80"},
        {"host:99999999999", "host:2147483647"},
        {":10808", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:-5", std::nullopt},
        {"127.0.0.1:abc", std::nullopt},
        {"127.0.0.1", std::nullopt},
        {"", std::nullopt},
        {"h\xff:80", std::nullopt},
        {"h:8\xc0\x80", std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        const std::optional<SocksEndpoint> endpoint = ParseLocalEndpoint(input);
        EXPECT_EQ(endpoint ? std::optional(endpoint->text()) : std::nullopt, expected) << input;
    }
}

}  // namespace
}  // namespace tamrel::host
