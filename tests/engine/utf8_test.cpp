#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tamrel::engine {
namespace {

TEST(Utf8Test, RefusesMalformedSequences) {
    for (const char* good : {"", "plain", "caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) {
        EXPECT_TRUE(isValidUtf8(good)) << good;
    }
    for (const char* bad :
         {"\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\x80"}) {
        EXPECT_FALSE(isValidUtf8(bad));
    }
}

TEST(Utf8Test, ReplacesEachIllFormedPartOnce) {
    const std::string r = "\xef\xbf\xbd";
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {"a\xff"
         "b",
         "a" + r + "b"},
        // A lone continuation byte, and a sequence cut short by the text's end or by ASCII.
        {"\x80x", r + "x"},
        {"x\xe2\x82", "x" + r},
        {"\xe2\x82z", r + "z"},
        // Overlong forms, a surrogate and a value past U+10FFFF fail at their second byte.
        {"\xc0\xaf", r + r},
        {"\xe0\x80\xaf", r + r + r},
        {"\xed\xa0\x80", r + r + r},
        {"\xf4\x90\x80\x80", r + r + r + r},
        // A cut four-byte sequence before a whole one.
        {"\xf0\x9f\x98\xf0\x9f\x98\x80", r + "\xf0\x9f\x98\x80"},
    };
    for (const auto& [input, expected] : cases) {
        const std::string repaired = withInvalidUtf8Replaced(input);
        EXPECT_EQ(repaired, expected) << input;
        EXPECT_TRUE(isValidUtf8(repaired)) << input;
    }
}

}  // namespace
}  // namespace tamrel::engine
