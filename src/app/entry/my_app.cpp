#include "entry/my_app.h"

#include "core/app_context.h"
#include "core/navigator.h"
#include "data/providers/theme_provider.h"
#include "entry/auth_checker.h"
#include "widgets/toast_bar.h"

#include <QApplication>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *window) : QWidget(window) {
    auto *windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    layout->addWidget(m_navigator);
    // Toasts float over every route, dialogs and the progress overlay included.
    auto *toastBar = new ToastBar(this);
    toastBar->raise();
    appContext().setNavigator(m_navigator);
    appContext().setAuthCheckerFactory([] { return new AuthChecker; });

    // The whole frame follows the theme holder.
    connect(&appContext().themeProvider(), &ThemeProvider::changed, this, &MyApp::build);
    build();
    m_navigator->push(new AuthChecker);
}

MyApp::~MyApp() {
    appContext().setNavigator(nullptr);
}

void MyApp::build() {
    ThemeProvider &theme = appContext().themeProvider();
    theme.applyTheme();
    QApplication::setPalette(theme.themeData->palette);
    qApp->setStyleSheet(theme.themeData->styleSheet);
}
