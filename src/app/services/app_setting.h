#pragma once

#include <QString>

// The four on/off settings the user changes. Each is kept twice, under the same name: as a
// preference ("1"/"0") and as a column of the authentication row.
enum class AppSetting { DarkMode, AutoCopy, Background, Sound };

inline QString settingKey(AppSetting setting) {
    switch (setting) {
    case AppSetting::DarkMode:
        return QStringLiteral("isDarkMode");
    case AppSetting::AutoCopy:
        return QStringLiteral("isAutoCopy");
    case AppSetting::Background:
        return QStringLiteral("isBackground");
    case AppSetting::Sound:
        return QStringLiteral("isSound");
    }
    return {};
}

inline constexpr AppSetting allAppSettings[] = {AppSetting::DarkMode, AppSetting::AutoCopy,
                                                AppSetting::Background, AppSetting::Sound};
