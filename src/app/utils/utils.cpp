/*
 * Reads the dark-mode setting from the preference store on each call, caching nothing here.
 */
#include "utils/utils.h"

#include "services/preference_store.h"

bool Utils::getThemeLocally() { return PreferenceStore::readSetting(AppSetting::DarkMode); }
