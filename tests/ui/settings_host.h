#pragma once

// The main frame of a signed-in client, as the root shows it: in the window the window manager
// keeps, on the navigator (dialogs and the progress overlay open over it), with the whole window
// following the theme holder. The browser is replaced by a recorder of the pages asked for.
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "core/process_exit.h"
#include "data/providers/app_holders.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "entry/app_root.h"
#include "flows/user_session.h"
#include "platform/launch_at_startup.h"
#include "support/browser_recorder.h"
#include "platform/window_manager.h"
#include "screens/home/screen_navigation.h"
#include "screens/home/settings/screen_settings_menu.h"
#include "screens/home/settings/settings_screens.h"
#include "support/signed_in_client.h"
#include "utils/styles.h"
#include "widgets/menu_rows.h"
#include "widgets/toast_bar.h"
#include "widgets/window_style.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

// What the root does on every build: the holder's theme for the whole window.
inline void applyThemeToApplication() {
    const ThemeData &theme = Styles::currentTheme();
    WindowStyle::apply(theme);
}

// Where start at login is registered for the tests' program.
inline void setUpLaunchAtStartup() {
    LaunchAtStartup::setup(QStringLiteral("Relavo"), QStringLiteral("/opt/relavo/Relavo"));
}

class SettingsHost {
  public:
    // `seed`: more /dev/seed fields for the account (its clips, for example).
    bool start(const Json &seed = Json::object()) {
        if (!client.start(seed)) return false;
        setUpLaunchAtStartup();
        LaunchAtStartup::disable();

        WindowManager &windows = WindowManager::instance();
        windows.ensureInitialized();
        window = windows.window();
        if (!window->layout()) new QVBoxLayout(window);
        window->layout()->setContentsMargins(0, 0, 0, 0);
        root = new QWidget(window);
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(root);
        layout->addWidget(navigator);
        // What the screens ask for is recorded, not carried out.
        QObject::connect(navigator, &Navigator::exitRequested, root,
                         [this](ProcessExit::Mode mode, int status) {
                             exits.push_back({mode, status});
                         });
        new ToastBar(root);
        window->layout()->addWidget(root);
        QObject::connect(&holders().theme, &ThemeProvider::changed, root, &applyThemeToApplication);
        applyThemeToApplication();
        DesktopToast::queue().clear();
        windows.setSize(QSize(1000, 620));
        windows.show();
        return QTest::qWaitForWindowExposed(window);
    }

    ~SettingsHost() {
        delete frame.data();
        delete root.data();
        WindowManager::instance().setPreventClose(false);
        WindowManager::instance().hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qApp->setStyleSheet(QString());
    }

    // The main frame with the settings section chosen through the navigation bar, then the
    // menu entry of `subMenuIndex` clicked.
    void openSettings(int subMenuIndex) {
        if (!frame) {
            frame = new ScreenNavigation(client.session());
            navigator->push(frame);
        }
        QTest::mouseClick(frame->navigationEntry(2), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return menu() && menu()->isVisible() && frame->detailContent() &&
                   frame->detailContent()->isVisible();
        }));
        clickEntry(subMenuIndex);
    }

    void clickEntry(int subMenuIndex) {
        WidgetMenuItem *entry = menu()->entries().value(subMenuIndex);
        ASSERT_TRUE(entry);
        const bool sameScreen =
            holders().layout.settingSubMenuIndex == subMenuIndex && frame->detailContent();
        const QPointer<QWidget> before = frame->detailContent();
        QTest::mouseClick(entry, Qt::LeftButton);
        ASSERT_EQ(holders().layout.settingSubMenuIndex, subMenuIndex);
        if (!sameScreen) ASSERT_TRUE(waitForNewDetail(before));
    }

    // The frame rebuilds on the next turn of the event loop; waits until it has replaced the
    // detail pane's screen and the new one is on screen.
    bool waitForNewDetail(const QPointer<QWidget> &before) const {
        return QTest::qWaitFor([&] {
            QWidget *now = frame ? frame->detailContent() : nullptr;
            return now && !before && now->isVisible();
        });
    }

    ScreenSettingsMenu *menu() const {
        return frame ? qobject_cast<ScreenSettingsMenu *>(frame->middleContent()) : nullptr;
    }

    template <typename Screen> Screen *detail() const {
        return frame ? qobject_cast<Screen *>(frame->detailContent()) : nullptr;
    }

    QWidget *topRoute() const { return navigator->top(); }

    // The client's state holders, which the frame's screens are handed.
    AppHolders &holders() const { return client.root().holders(); }

    SignedInClient client;
    QPointer<QWidget> window;
    QPointer<QWidget> root;
    Navigator *navigator = nullptr;
    QPointer<ScreenNavigation> frame;
    // The pages opened in the browser.
    BrowserRecorder browser;
    QStringList &opened = browser.opened;
    std::vector<std::pair<ProcessExit::Mode, int>> exits;
};
