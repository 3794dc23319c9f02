// Channel bytes from the other deliverable: decoding must never read outside the input or
// crash, and whatever decodes must encode back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "standard_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    // Compared as bytes, not values: a NaN never equals itself. Only the canonical size
    // prefix and zero padding round-trip, so the first encoding is the reference.
    if (const auto value = tamrel::engine::decodeValue(input)) {
        const auto encoded = tamrel::engine::encodeValue(*value);
        const auto again = tamrel::engine::decodeValue(encoded);
        if (!again || tamrel::engine::encodeValue(*again) != encoded) {
            __builtin_trap();
        }
    }
    if (const auto call = tamrel::engine::decodeMethodCall(input)) {
        const auto encoded = tamrel::engine::encodeMethodCall(*call);
        const auto again = tamrel::engine::decodeMethodCall(encoded);
        if (!again || tamrel::engine::encodeMethodCall(*again) != encoded) {
            __builtin_trap();
        }
    }
    tamrel::engine::decodeReply(input);
    return 0;
}
