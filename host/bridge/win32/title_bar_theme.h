#pragma once

// The title bar follows the system's app theme ("AppsUseLightTheme" of the current user), apart
// from the application's own dark look.

#include <windows.h>

#include <optional>

namespace tamrel::host {

// True for a dark app theme (the value 0), false for a light one (any other value); nothing when
// the value is missing or not a REG_DWORD.
std::optional<bool> SystemPrefersDarkApps();

// Sets the window's immersive dark-mode attribute from SystemPrefersDarkApps; without a value the
// title bar keeps the system's default.
void ApplyTitleBarTheme(HWND window);

}  // namespace tamrel::host
