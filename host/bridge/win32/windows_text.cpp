#include "bridge/win32/windows_text.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <climits>
#include <cwchar>

#include "bridge/bridge_texts.h"

namespace tamrel::host {

std::wstring Utf8ToWide(std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    const int bytes = static_cast<int>(text.size());
    const int needed =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, result.data(),
                              needed) <= 0) {
        return {};
    }
    return result;
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    const int units = static_cast<int>(text.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units,
                                             nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string result(static_cast<std::size_t>(needed), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, result.data(),
                              needed, nullptr, nullptr) <= 0) {
        return {};
    }
    return result;
}

std::string WideToUtf8(const wchar_t* text) {
    return text != nullptr ? WideToUtf8(std::wstring_view(text, std::wcslen(text))) : std::string();
}

std::string WindowsErrorText(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the buffer argument receives a pointer to the system's allocation.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (buffer != nullptr) {
        text.assign(buffer, length);
        ::LocalFree(buffer);
    }
    const std::size_t end = text.find_last_not_of(L"\r\n \t");
    text.resize(end == std::wstring::npos ? 0 : end + 1);
    std::string result = WideToUtf8(text);
    if (result.empty()) {
        return FillPlaceholders(translate("WindowsErrorText", "Windows error %1."),
                                {std::to_string(code)});
    }
    return result;
}

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::string> result;
    for (int index = 1; index < count; ++index) {
        result.push_back(WideToUtf8(arguments[index]));
    }
    ::LocalFree(arguments);
    return result;
}

}  // namespace tamrel::host
