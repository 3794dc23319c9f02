/*
 * Pins the binary format of channel values, calls and replies. A value is a type byte followed by
 * its content, and lists and maps hold further values written the same way. The tests compare
 * exact bytes in both directions, then round-trip size and depth limits, then feed broken input,
 * which must give nullopt and not a partial value. Calls and replies are built from the same
 * encoded values.
 */
#include "standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamrel::engine {
namespace {

ChannelBytes bytes(std::initializer_list<int> values) {
    ChannelBytes out;
    for (int v : values) {
        // Takes ints so that cases can mix numbers such as 0xfe with characters; each must fit in
        // one byte.
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

TEST(StandardCodecTest, WritesTheDocumentedBytes) {
    // Numbers are little-endian: -2 is fe ff ff ff, and 1 << 40 sets the sixth of eight bytes. A
    // double is padded to an offset of 8, so seven zeros follow its type byte. A text's size
    // counts UTF-8 bytes, which makes "h\xc3\xa9" 3 long.
    const std::pair<ChannelValue, ChannelBytes> cases[] = {
        {ChannelValue(), bytes({0})},
        {ChannelValue(true), bytes({1})},
        {ChannelValue(false), bytes({2})},
        {ChannelValue(std::int32_t{-2}), bytes({3, 0xfe, 0xff, 0xff, 0xff})},
        {ChannelValue(std::int64_t{1} << 40), bytes({4, 0, 0, 0, 0, 0, 1, 0, 0})},
        {ChannelValue(1.0), bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f})},
        {ChannelValue("h\xc3\xa9"), bytes({7, 3, 'h', 0xc3, 0xa9})},
        {ChannelValue(ChannelBytes{9, 8}), bytes({8, 2, 9, 8})},
        {ChannelValue(ChannelList{true, nullptr}), bytes({12, 2, 1, 0})},
        {ChannelValue(ChannelMap{{"a", false}}), bytes({13, 1, 7, 1, 'a', 2})},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(encodeValue(value), expected);
        EXPECT_EQ(decodeValue(expected), value);
    }
}

TEST(StandardCodecTest, RoundTripsLargeSizesAndNesting) {
    // Both sides of each change of size prefix. Byte 0 is the type, so byte 1 is the size itself
    // up to 253, the marker 254 up to 65535 and the marker 255 from 65536.
    for (std::size_t length : {253u, 254u, 65535u, 65536u}) {
        const ChannelValue text(std::string(length, 'x'));
        const ChannelBytes encoded = encodeValue(text);
        EXPECT_EQ(encoded[1], length < 254 ? length : length <= 65535 ? 254 : 255);
        EXPECT_EQ(decodeValue(encoded), text);
    }
    const ChannelValue mixed = ChannelMap{{"isRunning", true},
                                          {"list", ChannelList{2.5, std::int64_t{-7}, "x"}},
                                          {"bytes", ChannelBytes{}}};
    EXPECT_EQ(decodeValue(encodeValue(mixed)), mixed);

    // The innermost value sits at the depth of the lists around it.
    ChannelValue nested;
    // Ends with a null inside kMaxNestingDepth lists, the deepest value still decoded; one more
    // list around it is refused.
    for (int i = 0; i < kMaxNestingDepth; ++i) {
        nested = ChannelList{nested};
    }
    EXPECT_EQ(decodeValue(encodeValue(nested)), nested);
    EXPECT_EQ(decodeValue(encodeValue(ChannelList{nested})), std::nullopt);
}

TEST(StandardCodecTest, RejectsMalformedInput) {
    // Each input breaks one rule. The huge list claims 4294967295 elements with none following,
    // the map key is a well-formed int32 1, and the last case is a complete null with one byte
    // left over.
    const std::pair<const char*, ChannelBytes> cases[] = {
        {"empty", bytes({})},
        {"unknown type", bytes({5})},
        {"short int32", bytes({3, 1, 2})},
        {"short double padding", bytes({6, 0, 0})},
        {"string longer than message", bytes({7, 5, 'a'})},
        {"size prefix cut", bytes({7, 254, 1})},
        {"huge list size", bytes({12, 255, 0xff, 0xff, 0xff, 0xff})},
        {"invalid utf-8", bytes({7, 2, 0xc3, 0x28})},
        {"overlong utf-8", bytes({7, 2, 0xc0, 0xaf})},
        {"non-text map key", bytes({13, 1, 3, 1, 0, 0, 0, 0})},
        {"trailing bytes", bytes({0, 0})},
    };
    for (const auto& [name, input] : cases) {
        std::string error;
        EXPECT_EQ(decodeValue(input, &error), std::nullopt) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(StandardCodecTest, CarriesCallsAndTheThreeReplyKinds) {
    const MethodCall call{"connect", ChannelMap{{"localEndpoint", "127.0.0.1:10808"}}};
    EXPECT_EQ(decodeMethodCall(encodeMethodCall(call)), call);
    EXPECT_EQ(decodeMethodCall(bytes({3, 1, 0, 0, 0, 0})), std::nullopt);  // name not a text

    const auto success = decodeReply(encodeReply(MethodSuccess{ChannelMap{{"a", 1.5}}}));
    ASSERT_TRUE(success && std::holds_alternative<MethodSuccess>(*success));
    EXPECT_EQ(std::get<MethodSuccess>(*success).result, ChannelValue(ChannelMap{{"a", 1.5}}));

    // An absent message must come back absent, not as an empty text.
    for (const std::optional<std::string>& message :
         {std::optional<std::string>("Missing Xray launch arguments."),
          std::optional<std::string>()}) {
        const auto error = decodeReply(
            encodeReply(MethodError{"XRAY_INVALID_ARGUMENTS", message, ChannelValue()}));
        ASSERT_TRUE(error && std::holds_alternative<MethodError>(*error));
        EXPECT_EQ(std::get<MethodError>(*error).code, "XRAY_INVALID_ARGUMENTS");
        EXPECT_EQ(std::get<MethodError>(*error).message, message);
    }

    // Not implemented is the reply of no bytes, so decoding nothing yields a value here, while
    // nullopt is kept for malformed replies.
    EXPECT_TRUE(encodeReply(MethodNotImplemented{}).empty());
    const auto notImplemented = decodeReply({});
    ASSERT_TRUE(notImplemented);
    EXPECT_TRUE(std::holds_alternative<MethodNotImplemented>(*notImplemented));
    // 2 is no reply kind, even with a valid null after it.
    EXPECT_EQ(decodeReply(bytes({2, 0})), std::nullopt);
    EXPECT_EQ(decodeReply(bytes({1, 3, 0, 0, 0, 0, 0, 0})), std::nullopt);  // code not a text
}

}  // namespace
}  // namespace tamrel::engine
