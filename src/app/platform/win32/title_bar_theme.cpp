#include "platform/win32/title_bar_theme.h"

#include <dwmapi.h>

namespace {
const wchar_t *const personalizeKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD immersiveDarkModeAttribute = 20;
} // namespace

std::optional<bool> Win32::TitleBarTheme::prefersDarkTitleBar() {
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, personalizeKeyPath, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                     nullptr, &value, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

bool Win32::TitleBarTheme::apply(HWND window) {
    const std::optional<bool> dark = prefersDarkTitleBar();
    if (!dark || !window) return false;
    const BOOL enabled = *dark ? TRUE : FALSE; // the attribute is a 4-byte boolean
    return SUCCEEDED(
        DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &enabled, sizeof(enabled)));
}

bool Win32::TitleBarTheme::isThemeChange(UINT message, LPARAM lparam) {
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED) return true;
    // The colour-mode switch in the settings app broadcasts this area name.
    return message == WM_SETTINGCHANGE && lparam &&
           lstrcmpiW(reinterpret_cast<const wchar_t *>(lparam), L"ImmersiveColorSet") == 0;
}
