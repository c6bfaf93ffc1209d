#pragma once

#include "services/app_setting.h"

#include <QString>

#include <optional>

// The per-user key-value store (QSettings: the registry on Windows, an INI file elsewhere).
// Every value is a text.
namespace PreferenceStore {
std::optional<QString> get(const QString &key);
void set(const QString &key, const QString &value);
void removeAll();
// Writes pending changes to the disk now (before the process ends at once, or before another
// process reads the store).
void flush();

// A setting ("isAutoCopy", "isSound", "isBackground", "isDarkMode") is on when the store holds
// "1" under its key; otherwise when the authentication row exists and its column of the same
// name reads "1"; off in every other case. The row is read first, then the preference.
bool readSetting(AppSetting setting);
// Writes a setting's preference as "1" or "0" (the row is the caller's second step).
void writeSetting(AppSetting setting, bool on);
} // namespace PreferenceStore
