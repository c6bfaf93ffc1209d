// The window's close button while the root shows a main frame: hide with background running on,
// end the program with it off.
#include "core/build_settings.h"
#include "core/navigator.h"
#include "core/process_exit.h"
#include "data/providers/app_holders.h"
#include "entry/app_root.h"
#include "entry/auth_checker.h"
#include "platform/window_manager.h"
#include "flows/clip_capture.h"
#include "flows/user_session.h"
#include "screens/home/screen_navigation.h"
#include "screens/home/settings/app_settings/screen_app_settings.h"
#include "screens/home/settings/screen_settings_menu.h"
#include "screens/home/settings/settings_screens.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "services/session_store.h"
#include "services/socket_service.h"
#include "support/stand_in_service.h"
#include "utils/device_string.h"
#include "widgets/menu_rows.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Json = nlohmann::ordered_json;

namespace {
class WindowCloseTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(service.start()) << service.log().toStdString();
        BuildSettings settings = BuildSettings::defaults();
        settings.restBaseUrl = service.restUrl().toString() + QStringLiteral("api");
        settings.socketUrl = service.socketUrl().toString();
        BuildSettings::install(settings);
        LocalDatabaseServices::initDatabase();
        WindowManager &windows = WindowManager::instance();
        windows.ensureInitialized();
        // The root in the window the window manager keeps, as at start; the end of the program
        // is recorded, not carried out.
        root = std::make_unique<AppRoot>(windows.window(), false, 30,
                                         [this](ProcessExit::Mode mode, int status) {
                                             exits.push_back({mode, status});
                                         });
    }
    void TearDown() override { root.reset(); }

    // A session stored on this PC that the service confirms: the root shows its main frame.
    void showFrame(bool background) {
        storeSession();
        PreferenceStore::set(QStringLiteral("isBackground"),
                             background ? QStringLiteral("1") : QStringLiteral("0"));
        PreferenceStore::set(QStringLiteral("isAutoCopy"), QStringLiteral("1"));
        WindowManager &windows = WindowManager::instance();
        windows.setSize(QSize(800, 500));
        windows.show();
        root->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->mainFrame() != nullptr; }, 10000));
        frame = root->mainFrame();
        // The channel the root opens with the main frame.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto *socket = root->session()->channel().socket();
            return socket && socket->isConnected();
        }));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return windows.isPreventClose() && frame && frame->capture().autoCopyOn; }));
    }

    void storeSession() {
        const auto reply =
            service.dev("POST", "/dev/seed",
                        Json{{"device", Json{{"deviceId", Utils::getDeviceString().toStdString()},
                                             {"deviceName", nullptr},
                                             {"os", "Windows"},
                                             {"platform", "Desktop"},
                                             {"relavoVersion", "4.0.1"}}}});
        ASSERT_EQ(reply.status, 200) << reply.describe();
        const Json seeded = reply.content();
        SessionStore::store(
            ModelAuthResponse::fromJson(Json{{"user", seeded["user"]},
                                             {"plan", seeded["plan"]},
                                             {"accessToken", seeded["accessToken"]}}));
    }

    bool uploaded() {
        const auto reply =
            service.dev("GET", QStringLiteral("/dev/requests?path=/api/Clip/Insert"));
        const Json content = reply.content();
        return content.is_array() && !content.empty();
    }

    // The general settings beside the settings menu, chosen on the navigation rail.
    ScreenAppSettings *openGeneralSettings() {
        QTest::mouseClick(frame->navigationEntry(2), Qt::LeftButton);
        ScreenSettingsMenu *menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            menu = qobject_cast<ScreenSettingsMenu *>(frame->middleContent());
            return menu && menu->isVisible();
        }));
        WidgetMenuItem *entry = menu ? menu->entries().value(int(SettingsPage::General)) : nullptr;
        EXPECT_TRUE(entry);
        if (!entry) return nullptr;
        QTest::mouseClick(entry, Qt::LeftButton);
        ScreenAppSettings *screen = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            screen = frame ? qobject_cast<ScreenAppSettings *>(frame->detailContent()) : nullptr;
            return screen && screen->isVisible();
        }));
        return screen;
    }

    StandInService service;
    std::unique_ptr<AppRoot> root;
    QPointer<ScreenNavigation> frame;
    std::vector<std::pair<ProcessExit::Mode, int>> exits;
};
} // namespace

TEST_F(WindowCloseTest, WithBackgroundRunningOnClosingHidesAndCaptureGoesOn) {
    showFrame(true);
    WindowManager &windows = WindowManager::instance();
    windows.window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.isVisible(); }));
    EXPECT_TRUE(exits.empty());
    ASSERT_TRUE(frame);

    QGuiApplication::clipboard()->setText(QStringLiteral("copied while the window is hidden"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploaded(); }, 10000));
    EXPECT_TRUE(exits.empty());

    // The tray's "Show" (or a click on the icon) brings the same frame back.
    windows.show();
    EXPECT_TRUE(windows.isVisible());
    EXPECT_TRUE(frame);
}

TEST_F(WindowCloseTest, WithBackgroundRunningOffClosingEndsTheProgram) {
    showFrame(false);
    WindowManager &windows = WindowManager::instance();
    windows.window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.empty(); }));
    // One close must ask for one exit, however long the wait ran.
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].first, ProcessExit::Mode::Orderly);
    EXPECT_EQ(exits[0].second, 0);
    // The recording handler returns instead of ending the process, so the test can still see the
    // window being taken down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.window() == nullptr; }));
}

TEST_F(WindowCloseTest, ClosingTheWindowHidesItOnlyWhileBackgroundRunningIsTicked) {
    showFrame(false);
    QPointer<ScreenAppSettings> screen = openGeneralSettings();
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->backgroundBox()->isChecked());
    WindowManager &windows = WindowManager::instance();

    QTest::mouseClick(screen->backgroundBox(), Qt::LeftButton);
    windows.window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.isVisible(); }));
    EXPECT_TRUE(exits.empty());

    // Back from the tray, the same screen; cleared, the close button ends the program.
    windows.show();
    ASSERT_TRUE(screen);
    QTest::mouseClick(screen->backgroundBox(), Qt::LeftButton);
    ASSERT_FALSE(screen->backgroundBox()->isChecked());
    windows.window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.empty(); }));
    EXPECT_EQ(exits[0].first, ProcessExit::Mode::Orderly);
    EXPECT_EQ(exits[0].second, 0);
}
