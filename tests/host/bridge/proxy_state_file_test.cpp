#include "bridge/proxy_state_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace tamrel::host {
namespace {

// Windows' saved fields, to show the rules are not tied to one platform.
const ProxySettings kDefaults = {
    {"flags", "1"}, {"proxy_server", ""}, {"proxy_bypass", ""}, {"auto_config_url", ""}};

ProxySettings withValues(const std::string& flags, const std::string& server,
                         const std::string& bypass, const std::string& script) {
    return {{"flags", flags},
            {"proxy_server", server},
            {"proxy_bypass", bypass},
            {"auto_config_url", script}};
}

TEST(ProxyStateFileTest, ReadsLinesForgivingly) {
    const std::pair<std::string, ProxySettings> cases[] = {
        {"flags=3\nproxy_server=socks=127.0.0.1:10808\nproxy_bypass=<local>\nauto_config_url=\n",
         withValues("3", "socks=127.0.0.1:10808", "<local>", "")},
        // Any order; no line end after the last line.
        {"auto_config_url=http://wpad/x.pac\nflags=5",
         withValues("5", "", "", "http://wpad/x.pac")},
        // The last of two lines wins.
        {"proxy_server=first\nproxy_server=second\n", withValues("1", "second", "", "")},
        // Unknown keys, empty lines, lines without "=", an empty key and keys with spaces.
        {"other=1\n\nflags\n=9\n flags=7\nflags =8\nproxy_bypass=kept\n",
         withValues("1", "", "kept", "")},
        // A carriage return is part of the value.
        {"flags=3\r\nproxy_server=a\r\n", withValues("3\r", "a\r", "", "")},
        // Values are taken as they are: spaces, letters in numbers, nothing after "=".
        {"flags=abc\nproxy_bypass= *.local ;x\nproxy_server=",
         withValues("abc", "", " *.local ;x", "")},
        // Text that is not UTF-8 counts as empty; other values stay.
        {"proxy_server=caf\xc3\xa9\nproxy_bypass=\xff\xfe\n",
         withValues("1", "caf\xc3\xa9", "", "")},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseProxyState(text, kDefaults), expected) << text;
    }
}

// Without one line it knows, a text holds no saved setting: restoring the defaults from it would
// wipe the user's own.
TEST(ProxyStateFileTest, TextWithoutOneKnownLineIsNoSetting) {
    std::string noise;
    std::uint32_t state = 19;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1664525u + 1013904223u;
        noise += static_cast<char>(state >> 24);
    }
    const std::string cases[] = {
        "",
        "\n\n",
        noise,
        "other=1\nflags\n=9\n flags=7\nflags =8\n",
        "FLAGS=3\nProxy_Server=a\n",
        // Known keys, but no value that is text.
        "flags=\xff\nproxy_server=\xc3\n",
        // A line end alone between a key and its "=".
        "flags\n=3\n",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(ParseProxyState(text, kDefaults), std::nullopt) << text.substr(0, 40);
    }
    // One known line is enough; the rest keeps its defaults.
    EXPECT_EQ(ParseProxyState(noise + "\nproxy_bypass=<local>\n", kDefaults),
              withValues("1", "", "<local>", ""));
}

TEST(ProxyStateFileTest, WritesOneLinePerFieldAndReadsItBackExactly) {
    const ProxySettings settings =
        withValues("5", "http=a:1;socks=b:2", " \r\t=x=", "file:///C:/W\xc3\xbcrzburg.pac");
    const std::optional<std::string> text = FormatProxyState(settings);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "flags=5\nproxy_server=http=a:1;socks=b:2\nproxy_bypass= \r\t=x=\n"
              "auto_config_url=file:///C:/W\xc3\xbcrzburg.pac\n");
    EXPECT_EQ(ParseProxyState(*text, kDefaults), settings);
}

TEST(ProxyStateFileTest, RefusesFieldsThatWouldNotReadBackTheSame) {
    const ProxySettings cases[] = {
        {{"flags", "1\n"}}, {{"flags", "\xff"}}, {{"", "1"}}, {{"fl=ags", "1"}}, {{"fl\nags", "1"}},
    };
    for (const ProxySettings& settings : cases) {
        EXPECT_FALSE(FormatProxyState(settings)) << settings.front().key;
    }
}

TEST(ReadLenientIntegerTest, ReadsDigitsUpToTheFirstOtherCharacter) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::pair<std::string, std::int64_t> cases[] = {
        {"10808", 10808}, {" \t+42", 42}, {"-7", -7},
        {"12ab", 12},     {"abc", 0},     {"", 0},
        {"- 5", 0},       {"0010", 10},   {"99999999999999999999999", kMax},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ReadLenientInteger(text), expected) << text;
    }
}

}  // namespace
}  // namespace tamrel::host
