#pragma once

#include "services/app_setting.h"

#include <QString>

#include <optional>
#include <stdexcept>

// The store could not be written to the disk (a read-only file or folder, a full disk).
class PreferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The per-user key-value store (QSettings: the registry on Windows, an INI file elsewhere).
// Every value is a text.
namespace PreferenceStore {
std::optional<QString> get(const QString &key);
void set(const QString &key, const QString &value);
// Removes every key and writes that to the disk now; throws PreferenceError when it cannot
// be written (the keys are gone for this process either way).
void removeAll();
// Writes pending changes to the disk now (before the process ends at once, or before another
// process reads the store). False when they could not be written; they stay pending.
bool flush();

// A setting ("isAutoCopy", "isSound", "isBackground", "isDarkMode") is on when the store holds
// "1" under its key; otherwise when the authentication row exists and its column of the same
// name reads "1"; off in every other case. The row is read first, then the preference; a row
// that cannot be read counts as absent.
bool readSetting(AppSetting setting);
// Writes a setting's preference as "1" or "0" and puts it on disk at once (the row is the
// caller's second step).
void writeSetting(AppSetting setting, bool on);
} // namespace PreferenceStore
