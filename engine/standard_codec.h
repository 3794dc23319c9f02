#pragma once

// The standard codec of the channel: values, method calls and replies as bytes.
//
// Value: one type byte, then the payload. Multi-byte numbers are little-endian.
//   0  null                 (no payload)
//   1  true, 2 false        (no payload)
//   3  int32                4 bytes
//   4  int64                8 bytes
//   6  double               padding to the next multiple of 8 (counted from the start of
//                           the whole message), then 8 bytes IEEE 754
//   7  string               size, then that many bytes of UTF-8
//   8  byte list            size, then the bytes
//   12 list                 size, then that many values
//   13 map                  size, then that many key/value pairs; keys are values too
//                           (this channel only writes and accepts string keys)
// Size: one byte 0..253; 254 then a uint16; 255 then a uint32.
//
// Method call: the method name as a string value, then the argument value.
// Reply envelope:
//   success          byte 0, then the result value
//   error            byte 1, then the code (string), the message (string or null) and the
//                    details (any value)
//   not implemented  no bytes at all
//
// Decoding checks every size against the bytes that remain, refuses unknown type bytes,
// non-string map keys, invalid UTF-8, nesting deeper than kMaxNestingDepth and trailing bytes,
// and never reads outside the input.

#include <optional>
#include <span>
#include <string>

#include "channel_value.h"

namespace tamrel::engine {

inline constexpr int kMaxNestingDepth = 64;

struct MethodCall {
    std::string method;
    ChannelValue arguments;
    bool operator==(const MethodCall&) const = default;
};

struct MethodSuccess {
    ChannelValue result;
};

struct MethodError {
    std::string code;
    std::optional<std::string> message;
    ChannelValue details;
};

struct MethodNotImplemented {};

using MethodReply = std::variant<MethodSuccess, MethodError, MethodNotImplemented>;

ChannelBytes encodeValue(const ChannelValue& value);
// Nothing (and a reason in `error`) for malformed or truncated input.
std::optional<ChannelValue> decodeValue(std::span<const std::uint8_t> bytes,
                                        std::string* error = nullptr);

ChannelBytes encodeMethodCall(const MethodCall& call);
std::optional<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes,
                                           std::string* error = nullptr);

ChannelBytes encodeReply(const MethodReply& reply);
std::optional<MethodReply> decodeReply(std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);

}  // namespace tamrel::engine
