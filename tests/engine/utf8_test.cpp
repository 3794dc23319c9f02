#include "utf8.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tamrel::engine
