#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class AuthProvider;
class ConnectivityStatus;
class ClipBoardProvider;
class AutoCopyProvider;
class ResponsiveUiProvider;
class ThemeProvider;
class ClipEditorProvider;
class SelectionProvider;
class CounterProvider;
#include "core/navigator.h"

// The one application context: the single instance of each state holder and the navigator of
// the main window, for screens and widgets to find them. Services never reach up through it;
// the application root hands them what they need.
class AppContext {
  public:
    static AppContext &instance();

    // Creates the nine holders in their fixed order; the theme holder takes the dark-mode flag
    // read at start. Holders live until the process ends and are never replaced.
    void registerHolders(bool isDarkMode);
    bool hasHolders() const;

    AuthProvider &authProvider();
    ConnectivityStatus &connectivityStatus();
    ClipBoardProvider &clipBoardProvider();
    AutoCopyProvider &autoCopyProvider();
    ResponsiveUiProvider &responsiveUiProvider();
    ThemeProvider &themeProvider();
    ClipEditorProvider &clipEditorProvider();
    SelectionProvider &selectionProvider();
    CounterProvider &counterProvider();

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
