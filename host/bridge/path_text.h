#pragma once

// Paths as the UTF-8 texts that messages and the channel carry, and back. POSIX paths are bytes
// and pass through unchanged; the Windows build converts from and to UTF-16.

#include <filesystem>
#include <string>
#include <string_view>

namespace tamrel::host {

#ifdef _WIN32
// Strict conversions (win32/path_text.cpp): text that cannot be converted gives an empty result
// rather than the standard library's exception.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(std::string_view text);
#else
inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
#endif

}  // namespace tamrel::host
