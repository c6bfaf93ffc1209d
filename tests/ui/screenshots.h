#pragma once
// Where the UI tests put their screenshots (<build>/screenshots), and the theme they are taken in.
#include "data/providers/theme_provider.h"
#include "utils/styles.h"
#include "widgets/window_style.h"

#include <QApplication>
#include <QDir>
#include <QString>

inline QString screenshotPath(const QString &name) {
    const QString dir = QStringLiteral(RELAVO_BIN_DIR "/../screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The theme holder and the application's palette and window style, in the given mode.
inline void applyTheme(ThemeProvider &theme, bool dark) {
    if (theme.isDark() != dark) theme.toggleThemeMode();
    const ThemeData &data = dark ? Styles::darkTheme() : Styles::lightTheme();
    WindowStyle::apply(data);
}
