/*
 * Keeps one process-wide context that owns five state holders and lends them out by reference.
 * registerHolders() builds them together, and the accessors throw until it has run, so start-up
 * must register before anything asks for a holder. The navigator is not owned: it is set
 * separately and reads as null once its widget is destroyed.
 */
#include "core/app_context.h"

#include "core/navigator.h"
#include "data/providers/auth_provider.h"
#include "data/providers/auto_copy_provider.h"
#include "data/providers/connectivity_status.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"

#include <stdexcept>

// Defined here so that the header can do with forward declarations; the shared_ptr that holds it
// takes its deleter from make_shared, where the type is complete.
struct AppContext::Holders {
    explicit Holders(bool isDarkMode)
        : auth(std::make_unique<AuthProvider>()),
          connectivity(std::make_unique<ConnectivityStatus>()),
          autoCopy(std::make_unique<AutoCopyProvider>()),
          responsiveUi(std::make_unique<ResponsiveUiProvider>()),
          theme(std::make_unique<ThemeProvider>(isDarkMode)) {}

    // Declared in registration order, so they are also created in it.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ConnectivityStatus> connectivity;
    std::unique_ptr<AutoCopyProvider> autoCopy;
    std::unique_ptr<ResponsiveUiProvider> responsiveUi;
    std::unique_ptr<ThemeProvider> theme;
};

AppContext &AppContext::instance() {
    static AppContext context;
    return context;
}

void AppContext::registerHolders(bool isDarkMode) {
    // Refusing a second call keeps references already handed out valid.
    if (m_holders) throw std::logic_error("state holders are registered once");
    m_holders = std::make_shared<Holders>(isDarkMode);
}

bool AppContext::hasHolders() const {
    return bool(m_holders);
}

// The third argument names the Holders field: the theme line, for example, defines themeProvider()
// returning *m_holders->theme.
#define RELAVO_HOLDER(Type, accessor, member)                                                      \
    Type &AppContext::accessor() {                                                                 \
        if (!m_holders) throw std::logic_error("state holders are not registered yet");            \
        return *m_holders->member;                                                                 \
    }
RELAVO_HOLDER(AuthProvider, authProvider, auth)
RELAVO_HOLDER(ConnectivityStatus, connectivityStatus, connectivity)
RELAVO_HOLDER(AutoCopyProvider, autoCopyProvider, autoCopy)
RELAVO_HOLDER(ResponsiveUiProvider, responsiveUiProvider, responsiveUi)
RELAVO_HOLDER(ThemeProvider, themeProvider, theme)
#undef RELAVO_HOLDER

void AppContext::resetForTests() {
    // References obtained earlier dangle from here on; the navigator is merely forgotten, not
    // deleted.
    m_holders.reset();
    m_navigator = nullptr;
}
