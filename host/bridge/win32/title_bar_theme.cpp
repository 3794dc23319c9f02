#include "bridge/win32/title_bar_theme.h"

#include <dwmapi.h>

namespace tamrel::host {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkMode = 20;

}  // namespace

std::optional<bool> SystemPrefersDarkApps() {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value == 0;
}

void ApplyTitleBarTheme(HWND window) {
    const std::optional<bool> dark = SystemPrefersDarkApps();
    if (!dark) {
        return;
    }
    const BOOL enabled = *dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kImmersiveDarkMode, &enabled, sizeof enabled);
}

}  // namespace tamrel::host
