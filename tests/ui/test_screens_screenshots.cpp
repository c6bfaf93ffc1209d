// Renders the devices, usage and navigation screens, their dialogs and the account pages in both
// themes, at the smallest window and maximised, into <build>/screenshots for review.
#include "account_host.h"
#include "screenshots.h"
#include "settings_host.h"

#include "core/assets.h"
#include "screens/auth/screen_left_side_panel.h"
#include "screens/auth/screen_login.h"
#include "screens/auth/screen_sign_up.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/widget_device_tile.h"
#include "screens/home/settings/usage/screen_usage.h"
#include "utils/text_animator.h"
#include "widgets/custom_dialog.h"
#include "widgets/removal_confirmation.h"

#include <QPushButton>
#include <QScrollArea>

namespace {
// Walks through the screens and saves a picture of each state, once per theme and window size.
// Both tests run the same double loop, which makes four rounds, and put theme and size into the
// file name so that no round overwrites another. Every picture goes through shoot, which settles
// the window first. A dialog is popped after its picture, because the following steps and the next
// round start from the screen below it.
const QSize smallest(700, 400);
const QSize maximised(1920, 1080);

// Just two sizes are in use; any size other than the smallest would be named "max".
QString sizeName(QSize size) {
    return size == smallest ? QStringLiteral("700x400") : QStringLiteral("max");
}

// Objects released with deleteLater are not removed by processEvents alone when no event loop is
// running. Their deletion is delivered first, so that closed dialogs and replaced pages are really
// gone.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Draws the widget itself and not the desktop, so other windows cannot cover it. A failed picture
// is reported, but the remaining ones are still taken.
void shoot(QWidget *window, const QString &name) {
    settle();
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(screenshotPath(name + QStringLiteral(".png")))) << name.toStdString();
}

// Links another device to the account, as a sign-in from it would.
void linkDevice(StandInService &service, const QString &email, const QString &password,
                const char *deviceId, const QString &name, const char *os, const char *platform) {
    const BuildSettings &settings = BuildSettings::current();
    // The device name travels as Base64 of its UTF-8 bytes, while the other fields are plain text.
    const Json body{
        {"user", {{"email", email.toStdString()}, {"password", password.toStdString()}}},
        {"device",
         {{"deviceId", deviceId},
          {"deviceName", name.toUtf8().toBase64().toStdString()},
          {"os", os},
          {"platform", platform},
          {"relavoVersion", "4.0.1"}}}};
    // The request needs two tokens from the build settings: the access token in the query and the
    // client token in a header.
    const auto reply = service.request(
        "POST", QStringLiteral("/api/Auth/SignIn?token=") + settings.serviceAccessToken, body,
        {{"CustomToken", settings.clientToken.toUtf8()}});
    // Returns from this helper only; a caller continues with fewer devices.
    ASSERT_EQ(reply.status, 200) << reply.describe();
}
} // namespace

TEST(ScreensScreenshotTest, DevicesUsageNavigationAndDialogs) {
    Assets::loadFonts();
    SettingsHost host;
    const Json clips = Json::array({
        Json{{"content", "w1"}, {"deviceOS", "Windows"}, {"isFavourite", true}},
        Json{{"content", "w2"}, {"deviceOS", "Windows"}},
        Json{{"content", "w3"}, {"deviceOS", "Windows"}, {"isEncrypted", true}, {"title", "Bank"}},
        Json{{"content", "a1"}, {"deviceOS", "Android"}},
    });
    ASSERT_TRUE(host.start(Json{{"name", "Ann Lee"}, {"clips", clips}}))
        << host.client.service().log().toStdString();
    linkDevice(host.client.service(), host.client.email(), host.client.password(),
               "phone/*~*/YQ==", QStringLiteral("Ann's Pixel"), "Android", "Mobile");
    linkDevice(host.client.service(), host.client.email(), host.client.password(),
               "laptop/*~*/Yg==",
               QStringLiteral("The laptop in the upstairs office that nobody ever renamed"),
               "MacOS", "Desktop");
    WindowManager &windows = WindowManager::instance();

    for (const bool dark : {false, true}) {
        applyTheme(host.holders().theme, dark);
        for (const QSize size : {smallest, maximised}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + sizeName(size).toStdString());
            const QString suffix = QStringLiteral("_%1_%2").arg(
                dark ? QStringLiteral("dark") : QStringLiteral("light"), sizeName(size));
            windows.setSize(size);
            settle();

            host.openSettings(int(SettingsPage::Devices));
            auto *devices = host.detail<ScreenDevicesView>();
            ASSERT_TRUE(devices);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !devices->isLoading(); }));
            shoot(host.window, QStringLiteral("devices") + suffix);
            // Under the last tile the list shows the screen's background, never the window's.
            auto *scroll = devices->findChild<QScrollArea *>(QStringLiteral("devicesScroll"));
            ASSERT_TRUE(scroll);
            const QImage screen = host.window->grab().toImage();
            const QPoint spot = scroll->mapTo(host.window, QPoint(4, scroll->height() - 4));
            EXPECT_EQ(screen.pixelColor(spot * screen.devicePixelRatio()).name(),
                      dark ? QStringLiteral("#232d36") : QStringLiteral("#ffffff"));

            // The unlink question over it.
            ASSERT_GE(devices->tiles().size(), 2);
            QTest::mouseClick(devices->tiles()[1], Qt::LeftButton);
            settle();
            shoot(host.window, QStringLiteral("devices_unlink_dialog") + suffix);
            host.navigator->pop();

            // A list that could not be loaded.
            host.client.service().dev(
                "POST", "/dev/fault",
                Json{{"path", "/api/Device/Select/List"}, {"kind", "drop"}, {"count", 3}});
            devices->refreshData();
            ASSERT_TRUE(QTest::qWaitFor([&] { return devices->loadFailed(); }));
            DesktopToast::queue().clear();
            shoot(host.window, QStringLiteral("devices_failed") + suffix);
            devices->refreshData();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !devices->isLoading(); }));

            host.clickEntry(int(SettingsPage::Usage));
            auto *usage = host.detail<ScreenUsage>();
            ASSERT_TRUE(usage);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !usage->isBusy(); }));
            DesktopToast::queue().clear();
            shoot(host.window, QStringLiteral("usage") + suffix);
            QTest::mouseClick(usage->deleteButton(), Qt::LeftButton);
            settle();
            ASSERT_TRUE(qobject_cast<RemovalConfirmation *>(host.topRoute()));
            shoot(host.window, QStringLiteral("usage_delete_dialog") + suffix);
            host.navigator->pop();

            host.client.service().dev("POST", "/dev/fault",
                                      Json{{"path", "/api/Clip/Statistics"}, {"kind", "html500"}});
            host.clickEntry(int(SettingsPage::Devices));
            host.clickEntry(int(SettingsPage::Usage));
            usage = host.detail<ScreenUsage>();
            ASSERT_TRUE(QTest::qWaitFor([&] { return usage && usage->loadFailed(); }));
            DesktopToast::queue().clear();
            shoot(host.window, QStringLiteral("usage_failed") + suffix);

            // The sign-out question, and the navigation with its three sections.
            auto *logout = host.menu()->findChild<WidgetMenuRow *>(QStringLiteral("logoutRow"));
            ASSERT_TRUE(logout);
            logout->activate();
            settle();
            ASSERT_TRUE(qobject_cast<CustomDialog *>(host.topRoute()));
            shoot(host.window, QStringLiteral("sign_out_dialog") + suffix);
            host.navigator->pop();

            QTest::mouseClick(host.frame->navigationEntry(1), Qt::LeftButton);
            settle();
            shoot(host.window, QStringLiteral("navigation_favourites") + suffix);
        }
    }
    applyTheme(host.holders().theme, false);
}

TEST(ScreensScreenshotTest, AccountPages) {
    Assets::loadFonts();
    AccountHost host;
    ASSERT_TRUE(host.start());
    host.startChecker()->splashScreen()->onDelayEnded();
    ASSERT_TRUE(host.waitForPager());
    for (const bool dark : {false, true}) {
        applyTheme(host.root->holders().theme, dark);
        for (const QSize size : {smallest, maximised}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + sizeName(size).toStdString());
            const QString suffix = QStringLiteral("_%1_%2").arg(
                dark ? QStringLiteral("dark") : QStringLiteral("light"), sizeName(size));
            host.window->resize(size);
            settle();
            SwipeablePageView::goToPage(SwipeablePageView::LoginPage);
            auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
            ASSERT_TRUE(login);
            login->sidePanel()->titleLine(0)->showWhole();
            login->sidePanel()->textLine(0)->showWhole();
            shoot(host.window.get(), QStringLiteral("sign_in") + suffix);

            SwipeablePageView::goToPage(SwipeablePageView::SignUpPage);
            // Half way: both pages are built and drawn, nothing of the window shows through.
            PageStrip *strip = SwipeablePageView::current()->strip();
            ASSERT_TRUE(QTest::qWaitFor([&] { return strip->position() >= 0.4; }));
            strip->animation().pause();
            shoot(host.window.get(), QStringLiteral("sign_in_to_sign_up") + suffix);
            strip->animation().resume();

            auto *signUp = host.waitForPage<ScreenSignUp>(SwipeablePageView::SignUpPage);
            ASSERT_TRUE(signUp);
            signUp->sidePanel()->titleLine(0)->showWhole();
            signUp->sidePanel()->textLine(0)->showWhole();
            shoot(host.window.get(), QStringLiteral("sign_up") + suffix);
        }
    }
    applyTheme(host.root->holders().theme, false);
}
