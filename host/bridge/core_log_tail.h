#pragma once

// The end of one of the core's log files, for the debug pass: Xray appends to them for as long
// as the user keeps Tamrel, so only a bounded tail is ever read.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tamrel::host {

inline constexpr std::size_t kLogTailBytes = 256 * 1024;

// The last `lineLimit` lines of `file`, each ended by a line feed (a CR LF end becomes one),
// reading at most `byteLimit` bytes from its end. When the read starts inside a line, that cut
// line is left out unless nothing follows it. Bytes that are not UTF-8 become U+FFFD. Nothing
// when the file cannot be opened.
std::optional<std::string> ReadLogTail(const std::filesystem::path& file, std::size_t lineLimit,
                                       std::size_t byteLimit = kLogTailBytes);

}  // namespace tamrel::host
