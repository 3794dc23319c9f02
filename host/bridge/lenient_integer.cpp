/*
 * Reads the text in one pass: white space, one optional sign, then digits gathered as a
 * non-negative magnitude that is negated last.
 */
#include "bridge/lenient_integer.h"

#include <cctype>
#include <limits>

namespace tamrel::host {

std::int64_t ReadLenientInteger(std::string_view text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        // Testing before multiplying avoids overflow: at 922337203685477580 a 7 still fits, an 8
        // gives kMax, and later digits keep it there.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace tamrel::host
