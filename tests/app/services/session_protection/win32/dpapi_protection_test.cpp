/*
 * Protects bytes with DPAPI and unprotects them again, which must return the input, then feeds
 * DpapiUnprotect changed bytes, which must give nullopt and a non-empty error text.
 */
#include "services/session_protection/win32/dpapi_protection.h"

#include <gtest/gtest.h>

namespace tamrel::win32 {
namespace {

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(DpapiProtectionTest, RoundTripsAndHidesThePlaintext) {
    const Bytes session = Text(R"({"token":"bearer-secret","email":"a@b.c"})");
    std::string error;
    const std::optional<Bytes> blob = DpapiProtect(session, &error);
    ASSERT_TRUE(blob) << error;
    // Offsets 10 to 23 cut out the 13 characters bearer-secret; a search that returns the end
    // means the blob nowhere holds them in the clear.
    EXPECT_EQ(std::search(blob->begin(), blob->end(), session.begin() + 10, session.begin() + 23),
              blob->end());
    EXPECT_EQ(DpapiUnprotect(*blob, &error), session) << error;
}

TEST(DpapiProtectionTest, RefusesAlteredOrForeignBytes) {
    const std::optional<Bytes> blob = DpapiProtect(Text("session"), nullptr);
    ASSERT_TRUE(blob);
    Bytes flipped = *blob;
    flipped.back() ^= 0x01;
    // One flipped bit, one missing byte, text that was never protected, and no bytes.
    const Bytes cases[] = {flipped, Bytes(blob->begin(), blob->end() - 1), Text("{\"plain\":1}"),
                           Bytes()};
    for (const Bytes& bytes : cases) {
        std::string error;
        EXPECT_EQ(DpapiUnprotect(bytes, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tamrel::win32
