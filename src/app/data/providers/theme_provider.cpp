/*
 * Switches the window between two themes and stores the user's choice. isDarkMode is the wish and
 * themeData the theme picked from it; applyTheme brings them together, so it has to run before
 * isDark reflects the constructor's value.
 */
#include "data/providers/theme_provider.h"

#include "services/preference_store.h"

ThemeProvider::ThemeProvider(bool isDarkMode, QObject *parent)
    : ChangeNotifier(parent), isDarkMode(isDarkMode) {}

ThemeProvider::~ThemeProvider() {
    Styles::setThemeInForce(nullptr);
}

void ThemeProvider::applyTheme() {
    themeData = isDarkMode ? &Styles::darkTheme() : &Styles::lightTheme();
    Styles::setThemeInForce(themeData);
}

bool ThemeProvider::isDark() const {
    return themeData != &Styles::lightTheme();
}

void ThemeProvider::toggleThemeMode() {
    themeData = themeData == &Styles::lightTheme() ? &Styles::darkTheme() : &Styles::lightTheme();
    isDarkMode = !isDarkMode;
    // Stores isDark(), which reads themeData, so the pointer is flipped before this call.
    saveThemeLocally();
    applyTheme();
    notifyListeners();
}

void ThemeProvider::resetToLight() {
    if (!isDark()) return;
    isDarkMode = false;
    applyTheme();
    notifyListeners();
}

void ThemeProvider::saveThemeLocally() {
    PreferenceStore::writeSetting(AppSetting::DarkMode, isDark());
}
