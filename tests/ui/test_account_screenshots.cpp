// Renders the sign-in page (light theme) and the device manager offscreen into
// <build>/screenshots, so the look can be reviewed without a display.
#include "account_host.h"
#include "screenshots.h"

#include "screens/auth/screen_left_side_panel.h"
#include "screens/auth/screen_login.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/widget_popups.h"
#include "utils/styles.h"
#include "utils/text_animator.h"

#include <QApplication>
#include <QDir>

namespace {
void applyLightTheme() {
    WindowStyle::apply(Styles::lightTheme());
}
} // namespace

TEST(AccountScreenshotTest, SignInPageAndDeviceManager) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    applyLightTheme();
    host.window->resize(1000, 640);
    const Json seeded =
        host.seed(Json{{"email", "shots@relavo.test"},
                       {"device",
                        {{"deviceId", "phone/*~*/YQ=="},
                         {"deviceName", QByteArray("Ann's Pixel").toBase64().toStdString()},
                         {"os", "Android"},
                         {"platform", "Mobile"},
                         {"relavoVersion", "4.0.1"}}}},
                  false);
    host.startChecker()->splashScreen()->onDelayEnded();
    ASSERT_TRUE(host.waitForPager());
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    ASSERT_TRUE(login);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.navigator->top()->y() == 0; }));
    // The typed lines, shown whole as a click would.
    login->sidePanel()->titleLine(0)->showWhole();
    login->sidePanel()->textLine(0)->showWhole();
    QCoreApplication::processEvents();
    QImage signIn = host.window->grab().toImage();
    EXPECT_FALSE(signIn.isNull());
    EXPECT_TRUE(signIn.save(screenshotPath(QStringLiteral("sign_in_light.png"))));

    // As the device-limit answer opens it: a sheet over the sign-in page.
    WidgetPopups::ShowDeviceManagerPopup(login, host.root->holders().auth,
                                         qs(seeded["user"]["email"]));
    auto *devices = host.navigator->top()->findChild<ScreenDevicesView *>();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !devices->isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.window->grab().toImage().save(
        screenshotPath(QStringLiteral("device_manager_light.png"))));
}
