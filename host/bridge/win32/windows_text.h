#pragma once

// Text at the edge of the Windows API: UTF-8 inside the host, UTF-16 in every Win32 call, and
// the system's own sentences for its error codes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrel::host {

// Strict both ways: text that is not valid UTF-8 (or UTF-16 with an unpaired surrogate) gives
// an empty result, never a text with replacement characters.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// A NUL-terminated text; nullptr gives an empty string.
std::string WideToUtf8(const wchar_t* text);

// FormatMessageW's text for `code` without its trailing line end and blanks; "Windows error N."
// when the system has none.
std::string WindowsErrorText(std::uint32_t code);

// The process's command-line arguments after the program path, as UTF-8, in order.
std::vector<std::string> CommandLineArguments();

}  // namespace tamrel::host
