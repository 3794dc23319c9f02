#include "utf8.h"

#include <cstddef>

namespace tamrel::engine {
namespace {

// One step through a text: `length` bytes from where it started, which form one character when
// `wellFormed`, else the ill-formed part to skip (at least one byte).
struct Step {
    std::size_t length;
    bool wellFormed;
};

// Reads the sequence at `at`. The bounds of the second byte keep out overlong forms, surrogates
// and values past U+10FFFF, so a sequence fails at the first byte that cannot belong to it.
Step stepAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        low = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) {
            return {i, false};
        }
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next < low || next > high) {
            return {i, false};
        }
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Step step = stepAt(text, at);
        if (!step.wellFormed) {
            return false;
        }
        at += step.length;
    }
    return true;
}

std::string withInvalidUtf8Replaced(std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Step step = stepAt(text, at);
        if (step.wellFormed) {
            result.append(text.substr(at, step.length));
        } else {
            result.append(kReplacement);
        }
        at += step.length;
    }
    return result;
}

}  // namespace tamrel::engine
