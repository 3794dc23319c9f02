// A stand-in for WinINet's per-user proxy options, for running the Windows program under Wine.
// Wine's WinINet refuses INTERNET_OPTION_REFRESH without a handle (so every proxy change "fails"
// there) and keeps only the proxy flag and server. This one behaves as Windows does for the
// calls Tamrel makes: the four per-connection options of the LAN connection are kept whole, the
// change notifications succeed. Placed beside Tamrel.exe as wininet.dll and preferred with
// WINEDLLOVERRIDES=wininet=n,b.
//
// Where the options live: HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings, the
// values Windows itself shows them in (ProxyEnable, ProxyServer, ProxyOverride, AutoConfigURL),
// plus the flags as given (TamrelStandInFlags), so any value reads back as it was written.

#include <windows.h>
#include <wininet.h>

#include <string>

namespace {

constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kFlags[] = L"TamrelStandInFlags";

const wchar_t* ValueName(DWORD option) {
    switch (option) {
        case INTERNET_PER_CONN_PROXY_SERVER:
            return L"ProxyServer";
        case INTERNET_PER_CONN_PROXY_BYPASS:
            return L"ProxyOverride";
        case INTERNET_PER_CONN_AUTOCONFIG_URL:
            return L"AutoConfigURL";
        default:
            return nullptr;
    }
}

DWORD ReadDword(HKEY key, const wchar_t* name, DWORD fallback) {
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
                   ERROR_SUCCESS
               ? value
               : fallback;
}

std::wstring ReadText(HKEY key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size < sizeof(wchar_t)) {
        return {};
    }
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    text.resize(wcslen(text.c_str()));
    return text;
}

// A text the caller releases with GlobalFree, as WinINet hands them out.
wchar_t* GlobalCopy(const std::wstring& text) {
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED, bytes));
    if (copy != nullptr) {
        memcpy(copy, text.c_str(), bytes);
    }
    return copy;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL QueryPerConnection(INTERNET_PER_CONN_OPTION_LISTW* list) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return Fail(ERROR_INTERNET_INTERNAL_ERROR);
    }
    for (DWORD index = 0; index < list->dwOptionCount; ++index) {
        INTERNET_PER_CONN_OPTIONW& option = list->pOptions[index];
        if (option.dwOption == INTERNET_PER_CONN_FLAGS) {
            const DWORD enabled = ReadDword(key, L"ProxyEnable", 0);
            option.Value.dwValue =
                ReadDword(key, kFlags, PROXY_TYPE_DIRECT | (enabled != 0 ? PROXY_TYPE_PROXY : 0));
        } else if (const wchar_t* name = ValueName(option.dwOption)) {
            const std::wstring text = ReadText(key, name);
            option.Value.pszValue = text.empty() ? nullptr : GlobalCopy(text);
        } else {
            RegCloseKey(key);
            return Fail(ERROR_INVALID_PARAMETER);
        }
    }
    RegCloseKey(key);
    return TRUE;
}

BOOL SetPerConnection(const INTERNET_PER_CONN_OPTION_LISTW* list) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return Fail(ERROR_INTERNET_INTERNAL_ERROR);
    }
    bool written = true;
    for (DWORD index = 0; index < list->dwOptionCount; ++index) {
        const INTERNET_PER_CONN_OPTIONW& option = list->pOptions[index];
        if (option.dwOption == INTERNET_PER_CONN_FLAGS) {
            const DWORD flags = option.Value.dwValue;
            const DWORD enabled = (flags & PROXY_TYPE_PROXY) != 0 ? 1 : 0;
            written =
                RegSetValueExW(key, kFlags, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags),
                               sizeof flags) == ERROR_SUCCESS &&
                RegSetValueExW(key, L"ProxyEnable", 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&enabled),
                               sizeof enabled) == ERROR_SUCCESS &&
                written;
        } else if (const wchar_t* name = ValueName(option.dwOption)) {
            const std::wstring text =
                option.Value.pszValue != nullptr ? option.Value.pszValue : std::wstring();
            written =
                RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) ==
                    ERROR_SUCCESS &&
                written;
        } else {
            RegCloseKey(key);
            return Fail(ERROR_INVALID_PARAMETER);
        }
    }
    RegCloseKey(key);
    return written ? TRUE : Fail(ERROR_INTERNET_INTERNAL_ERROR);
}

}  // namespace

// Exported under WinINet's names by wininet.def (wininet.h declares those names as imports).
extern "C" {

BOOL WINAPI StandInInternetQueryOptionW(HINTERNET handle, DWORD option, LPVOID buffer,
                                        LPDWORD size) {
    if (handle != nullptr || option != INTERNET_OPTION_PER_CONNECTION_OPTION || buffer == nullptr ||
        size == nullptr || *size < sizeof(INTERNET_PER_CONN_OPTION_LISTW)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return QueryPerConnection(static_cast<INTERNET_PER_CONN_OPTION_LISTW*>(buffer));
}

BOOL WINAPI StandInInternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD size) {
    if (handle != nullptr) {
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    }
    switch (option) {
        case INTERNET_OPTION_PER_CONNECTION_OPTION:
            if (buffer == nullptr || size < sizeof(INTERNET_PER_CONN_OPTION_LISTW)) {
                return Fail(ERROR_INVALID_PARAMETER);
            }
            return SetPerConnection(static_cast<const INTERNET_PER_CONN_OPTION_LISTW*>(buffer));
        case INTERNET_OPTION_SETTINGS_CHANGED:
        case INTERNET_OPTION_REFRESH:
            return TRUE;
        default:
            return Fail(ERROR_INTERNET_INVALID_OPTION);
    }
}

}  // extern "C"
