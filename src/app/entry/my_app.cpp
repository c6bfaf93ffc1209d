#include "entry/my_app.h"

#include "core/navigator.h"
#include "data/providers/app_holders.h"
#include "core/assets.h"
#include "core/logging.h"
#include "core/process_exit.h"
#include "core/task_helpers.h"
#include "platform/desktop_notifications.h"
#include "platform/system_tray.h"
#include "platform/window_manager.h"
#include "flows/clip_capture.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "utils/alerts.h"
#include "widgets/busy_button.h"
#include "widgets/toast_bar.h"
#include "widgets/window_style.h"

#include <QApplication>
#include <QMenu>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *window, AppHolders &app) : QWidget(window), m_app(app) {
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
    ButtonKeys::install();
    m_tray = new SystemTray(this);

    // The whole frame follows the theme holder.
    connect(&app.theme, &ThemeProvider::changed, this, &MyApp::build);
    build();
}

MyApp::~MyApp() = default;

void MyApp::build() {
    ThemeProvider &theme = m_app.theme;
    theme.applyTheme();
    WindowStyle::apply(*theme.themeData);
}

QCoro::Task<> MyApp::initSystemTray() {
    const bool shown = m_tray->create(Assets::path(QStringLiteral("assets/images/logoNew.ico")));
    m_tray->setTitle(QStringLiteral("Relavo"));
    m_tray->setToolTip(QStringLiteral("Relavo"));
    if (shown) DesktopNotifications::instance().setTrayIcon(m_tray->icon());

    connect(m_tray, &SystemTray::clicked, this, [] { WindowManager::instance().show(); });
    connect(m_tray, &SystemTray::otherEvent, this,
            [](const QString &name) { qCInfo(lcPlatform).noquote() << "tray event" << name; });

    auto *menu = new QMenu;
    connect(menu->addAction(QStringLiteral("Show")), &QAction::triggered, this,
            [] { WindowManager::instance().show(); });
    connect(menu->addAction(QStringLiteral("Hide")), &QAction::triggered, this,
            [] { WindowManager::instance().hide(); });
    connect(menu->addAction(QStringLiteral("Close")), &QAction::triggered, this, [this] {
        // The icon leaves the notification area with the process.
        m_tray->remove();
        m_navigator->exitProgram(ProcessExit::Mode::Immediate);
    });
    connect(menu->addAction(QStringLiteral("Paste New Clip")), &QAction::triggered, this,
            [this] { startDetached(_getCopiedText(), QStringLiteral("_getCopiedText")); });
    m_tray->setContextMenu(menu);
    co_return;
}

QCoro::Task<> MyApp::_getCopiedText() {
    if (!m_trayCapture) {
        // Nobody to add a clip for: the account pages are showing.
        RootUtils::showDefaultAlert(QStringLiteral("Sign in to add clips"));
        co_return;
    }
    co_await m_trayCapture->_getCopiedText();
}
