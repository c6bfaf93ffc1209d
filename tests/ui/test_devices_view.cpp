// The device manager signed in: this PC first, the others under it, unlinking with its
// confirmation, the refusal for this PC; a list that cannot be loaded, reloading it; and the
// tile helpers.
#include "account_host.h"
#include "settings_host.h"

#include "screens/home/settings/devices/device_utils.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/screen_inactive_device.h"
#include "screens/home/settings/devices/widget_device_tile.h"
#include "screens/home/settings/devices/widget_popups.h"
#include "widgets/elided_label.h"

#include <QPushButton>
#include <QTimeZone>

#include <functional>

#include <vector>

namespace {
// Links one more device to the account, as a sign-in from that device would.
void linkDevice(AccountHost &host, const QString &email, const QString &password,
                const QString &deviceId, const char *name, const char *os, const char *platform) {
    const BuildSettings &settings = BuildSettings::current();
    // The name goes out as Base64 of its UTF-8 bytes, and the tiles are expected to show it
    // decoded, so "Ann's phone" comes back as plain text in a title. The other fields are sent as
    // they are.
    const Json body{
        {"user", {{"email", email.toStdString()}, {"password", password.toStdString()}}},
        {"device",
         {{"deviceId", deviceId.toStdString()},
          {"deviceName", QString::fromUtf8(name).toUtf8().toBase64().toStdString()},
          {"os", os},
          {"platform", platform},
          {"relavoVersion", "4.0.1"}}}};
    // The request goes straight to the service instead of through the app's AuthProvider, so the
    // session the fixture has set up is left alone.
    const auto reply = host.service.request(
        "POST", QStringLiteral("/api/Auth/SignIn?token=") + settings.serviceAccessToken, body,
        {{"CustomToken", settings.clientToken.toUtf8()}});
    // An ASSERT here leaves only this helper, and the calling test runs on with the device
    // missing. Both statuses are checked because a refusal can arrive with HTTP 200 and show
    // itself only in the body.
    ASSERT_EQ(reply.status, 200) << reply.describe();
    ASSERT_EQ(qs(reply.json["status"]), QStringLiteral("Success")) << reply.describe();
}

// Gives each test a seeded account that is already signed in on this PC. Devices added with
// linkDevice have to be linked before open(), since the view loads its list when it is opened.
class DevicesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.start());
        // A deviceCount of 5 leaves room for this PC and the two devices the largest test links.
        seeded = host.seed(Json{{"limits",
                                 {{"clipCount", 5},
                                  {"deviceCount", 5},
                                  {"favouriteCount", 1},
                                  {"userGroupCount", 1}}}},
                           true);
        // The session has to be stored before checkAuthStatus() runs, because that call is what
        // turns it into a signed-in state.
        host.storeSession(seeded);
        auth().checkAuthStatus();
        ASSERT_TRUE(auth().isAuthenticated);
        // Kept because linkDevice signs in again with the same credentials for every further
        // device.
        email = qs(seeded["user"]["email"]);
        password = qs(seeded["password"]);
    }

    AuthProvider &auth() const { return host.root->holders().auth; }

    // Returns once loading has ended, whether the list arrived or failed, so callers that expect a
    // failure can use it too. The check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value; after a timeout the view is still returned.
    ScreenDevicesView *open() {
        auto *view = new ScreenDevicesView(auth());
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
    // Compared by device id, as the name shown depends on the machine running the test.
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
    // The first title carries this PC's own name, so it is collected for the count but left out of
    // the comparison by mid(1).
    for (WidgetDeviceTile *tile : view->tiles())
        titles << tile->titleText();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("Ann's phone - Mobile"),
                                          QStringLiteral("Office PC - Desktop")}));
    // The icon follows the operating system, "Android", and not the platform, "Mobile".
    EXPECT_EQ(view->tiles()[1]->iconPath(),
              QStringLiteral("assets/images/DeviceAndroidIconDark.png"));

    // This PC: refused locally, nothing sent.
    host.service.dev("DELETE", "/dev/requests");
    // The request log has just been emptied, so the count of 0 further down covers only this click
    // and the confirmation.
    QTest::mouseClick(view->tiles()[0], Qt::LeftButton);
    // The dialog is searched for inside whatever is now on top of the navigator, since it sits
    // within an overlay and is not itself the top widget.
    auto *confirm = host.navigator->top()->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral(
        "Unable to unlink this device because you are currently logged in with it.")));
    EXPECT_EQ(host.navigator->top(), view);
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Device/Update/Inactive")), 0);

    // Another device: overlay and dialog close, the manager stays and reloads without it.
    QTest::mouseClick(view->tiles()[1], Qt::LeftButton);
    // Looked up again because the earlier pointer belongs to the dialog that the refusal has
    // already closed.
    confirm = host.navigator->top()->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Device Unlinked Successfully!")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.navigator->top() == view; }));
    // Waiting for isLoading() alone could succeed before the reload has begun, with three tiles
    // still there. The count of 2 proves that the new list is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading() && view->tiles().size() == 2; }));
    // Index 1 was the phone before; with it gone the laptop moves up.
    EXPECT_EQ(view->tiles()[1]->titleText(), QStringLiteral("Office PC - Desktop"));

    // Cancel closes the dialog and sends nothing.
    host.service.dev("DELETE", "/dev/requests");
    // The log was emptied again because the unlinking above did send a request, which would spoil
    // the count of 0 below.
    QTest::mouseClick(view->tiles()[1], Qt::LeftButton);
    confirm = host.navigator->top()->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(host.navigator->top(), view);
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Device/Update/Inactive")), 0);
}

TEST_F(DevicesTest, AFailedLoadSaysSoInPlaceAndRetryBringsTheList) {
    // The main frame under the screen, as the settings pane shows it.
    auto *frame = new QWidget;
    // With the frame at the bottom, an opened view makes the depth 2, which the loop checks for
    // each case.
    host.navigator->push(frame);
    struct Case {
        const char *name;
        Json fault;
    };
    // Three drops outlast the first load's try and its automatic repeat, so that load fails. By
    // the same count the third drop meets the Retry click, whose own repeat then gets through. The
    // refusal comes with HTTP 200, so the view must judge the body as well as the status code.
    const Case cases[] = {
        {"an HTML error page", Json{{"kind", "html500"}}},
        // The network layer tries a dropped request once more by itself.
        {"no answer", Json{{"kind", "drop"}, {"count", 3}}},
        {"a refusal", Json{{"kind", "status"}, {"httpStatus", 200}, {"message", "Busy"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because the cases are const; the path limits the fault to the device list. It has
        // to be set before open(), which starts the load.
        Json fault = c.fault;
        fault["path"] = "/api/Device/Select/List";
        ASSERT_EQ(host.service.dev("POST", "/dev/fault", fault).status, 200);
        ScreenDevicesView *view = open();
        EXPECT_TRUE(view->loadFailed());
        EXPECT_TRUE(view->tiles().isEmpty());
        EXPECT_FALSE(view->findChild<QLabel *>(QStringLiteral("noDevices")))
            << "a failure reads as an account without devices";
        ASSERT_TRUE(view->retryButton());
        EXPECT_TRUE(view->retryButton()->isVisible());
        // Nothing here leads back out of the main frame.
        EXPECT_FALSE(view->backControl()->isVisible());
        EXPECT_EQ(host.navigator->depth(), 2);

        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        // Both conditions are needed: right after the click the view may still be in its failed
        // state, not loading and without tiles.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !view->isLoading() && !view->tiles().isEmpty(); }));
        EXPECT_FALSE(view->loadFailed());
        EXPECT_EQ(view->headings(), QStringList{QStringLiteral("Current Device")});
        EXPECT_EQ(host.navigator->top(), view);
        host.navigator->pop();
        // Carries out any deletion the pop has put off with deleteLater(), so the next case does
        // not start with the old view still around.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(host.navigator->top(), frame);
}

TEST_F(DevicesTest, OnlyTheSignInSheetOffersToGoBack) {
    // The fixture signs in, so the signed-out state is made by hand before the popup is built. The
    // account and its device stay on the service, which is why there is still a list to show.
    auth().isAuthenticated = false;
    auth().authResponse.reset();
    auto *signInPage = new QWidget;
    host.navigator->push(signInPage);
    WidgetPopups::ShowDeviceManagerPopup(signInPage, auth(), email);
    auto *view = host.navigator->top()->findChild<ScreenDevicesView *>();
    ASSERT_TRUE(view);
    // open() is not used here because the popup creates the view itself, so the wait for the load
    // is repeated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }));
    EXPECT_EQ(view->headings(), QStringList{QStringLiteral("Logged Devices")});
    ASSERT_TRUE(view->backControl()->isVisible());
    QTest::mouseClick(view->backControl(), Qt::LeftButton);
    // Going back removes the whole sheet in one step, leaving only the sign-in page.
    EXPECT_EQ(host.navigator->top(), signInPage);
    EXPECT_EQ(host.navigator->depth(), 1);
}

TEST_F(DevicesTest, ALongNameIsCutToTheRowAndShownWholeAsTheTooltip) {
    const QString longName = QStringLiteral("The very long name of the laptop in the upstairs "
                                            "office that nobody ever renamed since it was bought");
    linkDevice(host, email, password, QStringLiteral("laptop/*~*/Yg=="),
               longName.toUtf8().constData(), "Windows", "Desktop");
    // Narrowed before the view opens, so that the title cannot fit in its row.
    host.window->resize(700, 400);
    ScreenDevicesView *view = open();
    ASSERT_EQ(view->tiles().size(), 2);
    WidgetDeviceTile *tile = view->tiles()[1];
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isVisible(); }));
    // The tooltip must hold the full title, platform suffix included, and not just the name.
    const QString whole = longName + QStringLiteral(" - Desktop");
    EXPECT_TRUE(tile->titleLabel()->isElided());
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(tile->titleLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_LE(tile->geometry().right(), view->width());
    EXPECT_EQ(tile->toolTip(), whole);
    EXPECT_EQ(tile->cursor().shape(), Qt::PointingHandCursor);
}

namespace {
// The screen in the main frame's detail pane, where the frame's own F5 reloads the clips.
class DevicesInFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.start()) << host.client.service().log().toStdString();
        host.window->activateWindow();
        // Keyboard focus needs an active window; without one QApplication::focusWidget() is null
        // and the key clicks below would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.window));
        host.openSettings(int(SettingsPage::Devices));
        view = host.detail<ScreenDevicesView>();
        ASSERT_TRUE(view);
        // Waits out the first load, so that it cannot be mistaken for a reload in the test.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !view->isLoading() && !view->tiles().isEmpty(); }));
    }

    int requests(const char *path) {
        int count = 0;
        // Paths must match exactly; an entry without a path counts as empty and is passed over.
        for (const Json &request : host.client.requests())
            if (request.value("path", "") == path) ++count;
        return count;
    }
    int listRequests() { return requests("/api/Device/Select/List"); }

    SettingsHost host;
    QPointer<ScreenDevicesView> view;
};
} // namespace

TEST_F(DevicesInFrameTest, F5AndTheRefreshControlReloadTheListWhereverTheKeyboardIs) {
    EXPECT_FALSE(view->backControl()->isVisible());
    ASSERT_TRUE(view->refreshControl()->isVisible());
    // Each way sets the focus and then sends F5 to the widget that really holds it, so a focus
    // that went elsewhere is not hidden. Tiles are fetched inside the lambda because an earlier
    // reload may have replaced them.
    const std::vector<std::pair<const char *, std::function<void()>>> ways{
        {"F5 on a tile",
         [&] {
             view->tiles()[0]->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
         }},
        {"F5 on the refresh control",
         [&] {
             view->refreshControl()->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
         }},
        {"F5 on the screen",
         [&] {
             view->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
         }},
        {"a click on the refresh control",
         [&] { QTest::mouseClick(view->refreshControl(), Qt::LeftButton); }},
        {"F5 on the settings menu",
         [&] {
             auto *entry = host.menu()->findChild<WidgetMenuRow *>();
             // This leaves only the lambda; the wait for a list request in the loop then fails in
             // turn.
             ASSERT_TRUE(entry);
             entry->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
         }},
    };
    for (const auto &[name, reload] : ways) {
        SCOPED_TRACE(name);
        // Emptied for each way, so one reload gives a count of 1 whatever ran before.
        host.client.clearRequests();
        reload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return listRequests() == 1; }));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !view->isLoading() && !view->tiles().isEmpty(); }));
        EXPECT_EQ(view->headings(), QStringList{QStringLiteral("Current Device")});
        // The keyboard stays where it was, never on the navigation's "Add".
        EXPECT_FALSE(host.frame->addButton()->hasFocus());
        // The last way starts in the menu, where the focus may stay. For the others the view
        // itself is tested separately, because isAncestorOf() is false for a widget and itself.
        if (!host.menu()->isAncestorOf(QApplication::focusWidget()))
            EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) ||
                        QApplication::focusWidget() == view);
        EXPECT_EQ(requests("/api/Clip/Select/List"), 0)
            << "the clips hidden behind the settings were reloaded";
    }
}

TEST(DeviceTileHelpersTest, IconsNamesAndDates) {
    // The match is case-sensitive: "android" is not "Android" and gets the Web icon as the
    // fallback.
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

    // A value is decoded only if it is valid Base64 and the result is valid UTF-8; otherwise it is
    // shown as stored. "Test" decodes to the bytes 4D EB 2D, where EB opens a three-byte sequence
    // that 2D cannot continue, so it stays "Test".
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
    // Without a zone the time is shown as written, 15:07 as 3:07 PM, on any machine.
    EXPECT_EQ(Utils::formatLastActiveDate(QStringLiteral("2024-01-05T15:07:00")),
              QStringLiteral("Jan 5, 2024 3:07 PM"));
    // With a trailing Z the time is UTC and is shown in local time, for example 5:07 PM at UTC+2.
    // The expected text is worked out from the same instant, so the test holds in any time zone,
    // and the fixed US English locale keeps the month and AM/PM the same everywhere.
    const QDateTime utc(QDate(2024, 1, 5), QTime(15, 7), QTimeZone::utc());
    EXPECT_EQ(Utils::formatLastActiveDate(QStringLiteral("2024-01-05T15:07:00Z")),
              QLocale(QLocale::English, QLocale::UnitedStates)
                  .toString(utc.toLocalTime(), QStringLiteral("MMM d, yyyy h:mm AP")));
}
