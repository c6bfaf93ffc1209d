#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class AuthProvider;
class ConnectivityStatus;
class AutoCopyProvider;
class ResponsiveUiProvider;
class ThemeProvider;
#include "core/navigator.h"

// The one application context: the single instance of each process-wide state holder and the
// navigator of the main window, for screens and widgets to find them. What belongs to a signed-in
// user lives in the user's session and is handed to the screens that show it. Services never reach
// up through it; the application root hands them what they need.
class AppContext {
  public:
    static AppContext &instance();

    // Creates the five holders in their fixed order; the theme holder takes the dark-mode flag
    // read at start. Holders live until the process ends and are never replaced.
    void registerHolders(bool isDarkMode);
    bool hasHolders() const;

    AuthProvider &authProvider();
    ConnectivityStatus &connectivityStatus();
    AutoCopyProvider &autoCopyProvider();
    ResponsiveUiProvider &responsiveUiProvider();
    ThemeProvider &themeProvider();

    // The navigator exists once the root has been built.
    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }

    // Test-only: drops the holders so that one process can start several times over.
    void resetForTests();

  private:
    AppContext() = default;
    struct Holders;
    std::shared_ptr<Holders> m_holders;
    QPointer<Navigator> m_navigator;
};

inline AppContext &appContext() {
    return AppContext::instance();
}
