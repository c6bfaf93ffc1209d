#pragma once

#include "data/providers/change_notifier.h"
#include "utils/styles.h"

// The light or dark theme of the whole window.
class ThemeProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    explicit ThemeProvider(bool isDarkMode, QObject *parent = nullptr);
    // The light theme is in force again.
    ~ThemeProvider() override;

    const ThemeData *themeData = &Styles::lightTheme();
    bool isDarkMode = false;

    // Picks the theme from isDarkMode and puts it in force; the root calls it on every build.
    // Does not notify.
    void applyTheme();
    bool isDark() const;
    void toggleThemeMode();
    // The light theme again, as after a sign-out; nothing is stored (the stored settings have
    // gone with the session).
    void resetToLight();
    void saveThemeLocally();
};
