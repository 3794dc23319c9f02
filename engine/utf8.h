#pragma once

// Strict UTF-8: texts from the other side of the channel, from files and from child processes
// count only when they are well-formed.

#include <string>
#include <string_view>

namespace tamrel::engine {

// False for truncated sequences, overlong forms, surrogates and values past U+10FFFF.
bool isValidUtf8(std::string_view text);

// The text with each ill-formed part (the longest start of a sequence that could not be
// completed, else one byte) replaced by U+FFFD, as Unicode recommends; well-formed text comes
// back unchanged.
std::string withInvalidUtf8Replaced(std::string_view text);

}  // namespace tamrel::engine
