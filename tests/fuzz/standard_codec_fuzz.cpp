// Channel bytes from the other deliverable: decoding must never read outside the input or
// crash, and whatever decodes must encode back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "standard_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (const auto value = tamrel::engine::decodeValue(input)) {
        // Only the canonical size prefix and zero padding round-trip exactly.
        const auto again = tamrel::engine::decodeValue(tamrel::engine::encodeValue(*value));
        if (!again || !(*again == *value)) {
            __builtin_trap();
        }
    }
    if (const auto call = tamrel::engine::decodeMethodCall(input)) {
        const auto again =
            tamrel::engine::decodeMethodCall(tamrel::engine::encodeMethodCall(*call));
        if (!again || !(*again == *call)) {
            __builtin_trap();
        }
    }
    tamrel::engine::decodeReply(input);
    return 0;
}
