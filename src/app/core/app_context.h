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
// the main window. Code without a screen of its own (services, holders, timers, socket and tray
// handlers) reaches them only through here.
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

    // Makes a fresh session checker; set by the root, so that holders can hand over to one
    // without knowing the screens.
    using WidgetFactory = std::function<QWidget *()>;
    WidgetFactory authCheckerFactory() const { return m_authCheckerFactory; }
    void setAuthCheckerFactory(WidgetFactory factory) { m_authCheckerFactory = std::move(factory); }
    // Makes the main frame shown to a signed-in user; set by the root as well.
    WidgetFactory mainFrameFactory() const { return m_mainFrameFactory; }
    void setMainFrameFactory(WidgetFactory factory) { m_mainFrameFactory = std::move(factory); }

    // Test-only: drops the holders so that one process can start several times over.
    void resetForTests();

  private:
    AppContext() = default;
    struct Holders;
    std::shared_ptr<Holders> m_holders;
    QPointer<Navigator> m_navigator;
    WidgetFactory m_authCheckerFactory;
    WidgetFactory m_mainFrameFactory;
};

inline AppContext &appContext() {
    return AppContext::instance();
}
