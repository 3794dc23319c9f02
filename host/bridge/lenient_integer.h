#pragma once

// Integers from texts that people and older runs wrote: optional leading white space and sign,
// then decimal digits up to the first other character; no digits give 0. Saturates instead of
// overflowing, like the C runtime's reader.

#include <cstdint>
#include <string_view>

namespace tamrel::host {

std::int64_t ReadLenientInteger(std::string_view text);

}  // namespace tamrel::host
