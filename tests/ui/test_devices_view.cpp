// The device manager signed in: this PC first, the others under it, unlinking with its
// confirmation, the refusal for this PC; and the tile helpers.
#include "account_host.h"

#include "screens/home/settings/devices/device_utils.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/screen_inactive_device.h"
#include "screens/home/settings/devices/widget_device_tile.h"

#include <QPushButton>
#include <QTimeZone>

#include <vector>

namespace {
// Links one more device to the account, as a sign-in from that device would.
void linkDevice(AccountHost &host, const QString &email, const QString &password,
                const QString &deviceId, const char *name, const char *os, const char *platform) {
    const BuildSettings &settings = BuildSettings::current();
    const Json body{
        {"user", {{"email", email.toStdString()}, {"password", password.toStdString()}}},
        {"device",
         {{"deviceId", deviceId.toStdString()},
          {"deviceName", QString::fromUtf8(name).toUtf8().toBase64().toStdString()},
          {"os", os},
          {"platform", platform},
          {"relavoVersion", "4.0.1"}}}};
    const auto reply = host.service.request(
        "POST", QStringLiteral("/api/Auth/SignIn?token=") + settings.serviceAccessToken, body,
        {{"CustomToken", settings.clientToken.toUtf8()}});
    ASSERT_EQ(reply.status, 200) << reply.describe();
    ASSERT_EQ(qs(reply.json["status"]), QStringLiteral("Success")) << reply.describe();
}

class DevicesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.start());
        seeded = host.seed(Json{{"limits",
                                 {{"clipCount", 5},
                                  {"deviceCount", 5},
                                  {"favouriteCount", 1},
                                  {"userGroupCount", 1}}}},
                           true);
        host.storeSession(seeded);
        appContext().authProvider().checkAuthStatus();
        ASSERT_TRUE(appContext().authProvider().isAuthenticated);
        email = qs(seeded["user"]["email"]);
        password = qs(seeded["password"]);
    }

    ScreenDevicesView *open() {
        auto *view = new ScreenDevicesView;
        host.navigator->push(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }));
        return view;
    }

    AccountHost host;
    Json seeded;
    QString email;
    QString password;
};
} // namespace

TEST_F(DevicesTest, OnlyThisPcShowsAsTheCurrentDevice) {
    ScreenDevicesView *view = open();
    EXPECT_EQ(view->headings(), QStringList{QStringLiteral("Current Device")});
    ASSERT_EQ(view->tiles().size(), 1);
    EXPECT_EQ(view->tiles()[0]->deviceData().deviceId, Utils::getDeviceString());
    EXPECT_FALSE(view->backControl()->isVisible());
}

TEST_F(DevicesTest, OtherDevicesFollowThisPcInTheServiceOrderAndOneCanBeUnlinked) {
    linkDevice(host, email, password, QStringLiteral("phone/*~*/YQ=="), "Ann's phone", "Android",
               "Mobile");
    linkDevice(host, email, password, QStringLiteral("laptop/*~*/Yg=="), "Office PC", "MacOS",
               "Desktop");
    ScreenDevicesView *view = open();
    EXPECT_EQ(view->headings(),
              (QStringList{QStringLiteral("Current Device"), QStringLiteral("Other Devices")}));
    QStringList titles;
    for (WidgetDeviceTile *tile : view->tiles())
        titles << tile->titleText();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("Ann's phone - Mobile"),
                                          QStringLiteral("Office PC - Desktop")}));
    EXPECT_EQ(view->tiles()[1]->iconPath(),
              QStringLiteral("assets/images/DeviceAndroidIconDark.png"));

    // This PC: refused locally, nothing sent.
    host.service.dev("DELETE", "/dev/requests");
    QTest::mouseClick(view->tiles()[0], Qt::LeftButton);
    auto *confirm = host.navigator->top()->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral(
        "Unable to unlink this device because you are currently logged in with it.")));
    EXPECT_EQ(host.navigator->top(), view);
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Device/Update/Inactive")), 0);

    // Another device: overlay and dialog close, the manager stays and reloads without it.
    QTest::mouseClick(view->tiles()[1], Qt::LeftButton);
    confirm = host.navigator->top()->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Device Unlinked Successfully!")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.navigator->top() == view; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading() && view->tiles().size() == 2; }));
    EXPECT_EQ(view->tiles()[1]->titleText(), QStringLiteral("Office PC - Desktop"));

    // Cancel closes the dialog and sends nothing.
    host.service.dev("DELETE", "/dev/requests");
    QTest::mouseClick(view->tiles()[1], Qt::LeftButton);
    confirm = host.navigator->top()->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(host.navigator->top(), view);
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Device/Update/Inactive")), 0);
}

TEST(DeviceTileHelpersTest, IconsNamesAndDates) {
    const std::vector<std::pair<QString, QString>> icons{
        {"Android", "assets/images/DeviceAndroidIconDark.png"},
        {"iOS", "assets/images/DeviceIosIconDark.png"},
        {"Windows", "assets/images/DeviceWindowsIconDark.png"},
        {"MacOS", "assets/images/DeviceIconMacDark.png"},
        {"Web", "assets/images/DeviceIconWebDark.png"},
        {"android", "assets/images/DeviceIconWebDark.png"},
    };
    for (const auto &[os, icon] : icons)
        EXPECT_EQ(Utils::getDeviceIcon(os), icon) << os.toStdString();

    const std::vector<std::pair<QString, QString>> names{
        {QString::fromLatin1(QByteArray("Office PC").toBase64()), "Office PC"},
        {"Office PC", "Office PC"}, // not Base64
        {"Test", "Test"},           // Base64, but its bytes are not UTF-8
        {"QW5u", "Ann"},            // a plain name that happens to be Base64 of UTF-8
    };
    for (const auto &[stored, shown] : names)
        EXPECT_EQ(Utils::decodeBase64Value(stored), shown) << stored.toStdString();

    EXPECT_EQ(Utils::formatLastActiveDate(QString()), QStringLiteral("Unknown"));
    EXPECT_EQ(Utils::formatLastActiveDate(QStringLiteral("null")), QStringLiteral("Unknown"));
    EXPECT_EQ(Utils::formatLastActiveDate(QStringLiteral("2024-01-05T15:07:00")),
              QStringLiteral("Jan 5, 2024 3:07 PM"));
    const QDateTime utc(QDate(2024, 1, 5), QTime(15, 7), QTimeZone::utc());
    EXPECT_EQ(Utils::formatLastActiveDate(QStringLiteral("2024-01-05T15:07:00Z")),
              QLocale(QLocale::English, QLocale::UnitedStates)
                  .toString(utc.toLocalTime(), QStringLiteral("MMM d, yyyy h:mm AP")));
}
