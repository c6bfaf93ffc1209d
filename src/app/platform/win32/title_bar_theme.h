#pragma once

#include <windows.h>

#include <optional>

// A dark title bar when the user runs apps in dark mode: Windows draws the caption in its dark
// colours only for windows that ask for it.
namespace Win32::TitleBarTheme {
// True when the per-user value "AppsUseLightTheme" of the Personalize key (the user's colour
// mode for apps) is 0, false for any other number; nothing when it cannot be read as a 32-bit
// number (older Windows, or never set).
std::optional<bool> prefersDarkTitleBar();
// Sets the window's immersive dark-mode attribute from the user's choice. Returns false and
// leaves the window as it is when there is no choice to follow or the window manager refuses.
bool apply(HWND window);
// Messages after which the choice may have changed: the window manager's colourisation change
// and the broadcast that follows a switch of the apps' colour mode.
bool isThemeChange(UINT message, LPARAM lparam);
} // namespace Win32::TitleBarTheme
