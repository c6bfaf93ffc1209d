#pragma once

#include "data/providers/auth_provider.h"
#include "data/providers/auto_copy_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"

// The process-wide state holders, one of each: the session record, auto copy, the layout of the
// main frame and the theme. The application root owns them for the life of the process and hands
// them to what shows or changes them; a test builds its own.
struct AppHolders {
    explicit AppHolders(bool isDarkMode) : theme(isDarkMode) {}
    AppHolders(const AppHolders &) = delete;
    AppHolders &operator=(const AppHolders &) = delete;

    AuthProvider auth;
    AutoCopyProvider autoCopy;
    ResponsiveUiProvider layout;
    ThemeProvider theme;
};
