// The settings menu in the main frame: which screen each entry shows, the pages opened in the
// browser, the sign-out confirmation, the keyboard, and screenshots of the section.
#include "screenshots.h"
#include "settings_host.h"

#include "core/assets.h"
#include "core/build_settings.h"
#include "data/providers/auth_provider.h"
#include "data/providers/counter_provider.h"
#include "flows/user_session.h"
#include "screens/home/settings/app_settings/screen_app_settings.h"
#include "screens/home/settings/connectivity/connectivity_view_tab.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "widgets/custom_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QSignalSpy>

#include <functional>

namespace {
// Clicks and keys are sent to the settings menu inside a real main frame, and the results are read
// from the provider state, the detail pane and the stored preferences. Each test starts on the
// Profile page, with the values of SettingsPage serving as menu positions as well. Pages meant for
// the browser end up as addresses in host.opened, and host.browserWorks makes opening them fail.
// The sign-out confirmation is a route on top of the frame, so the helpers look at the top route.
// Widgets on their way out are deleted by settle() before the state is compared.
class SettingsMenuTest : public testing::Test {
  protected:
    void SetUp() override {
        // A failed start prints the service's log, and the fatal assertion skips both the opening
        // of the settings and the test body.
        ASSERT_TRUE(host.start()) << host.client.service().log().toStdString();
        host.openSettings(int(SettingsPage::Profile));
    }

    // Only the top route is searched, so a dialog button is found just while its dialog is on top.
    // The result is null when no text matches.
    QAbstractButton *dialogButton(const QString &text) const {
        for (auto *button : host.topRoute()->findChildren<QAbstractButton *>())
            if (button->text() == text) return button;
        return nullptr;
    }

    bool confirmationOpen() const {
        return qobject_cast<CustomDialog *>(host.topRoute()) != nullptr;
    }

    static void settle() {
        // processEvents() does not by itself carry out deleteLater() requests made at the same
        // event loop level, so they are delivered explicitly. Without this, a closed dialog or a
        // replaced screen could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    SettingsHost host;
};
} // namespace

TEST_F(SettingsMenuTest, EachEntryShowsItsScreenAndIsShownSelected) {
    struct Case {
        SettingsPage page;
        const char *title;
        const char *screen; // object name of the detail pane's screen; empty: not ours to check
        int counted;        // clicks added to the tally
    };
    const Case cases[] = {
        {SettingsPage::General, "General", "ScreenAppSettings", 1},
        {SettingsPage::Devices, "Devices", "ScreenDevicesView", 1},
        {SettingsPage::Connectivity, "Connectivity & Support", "ConnectivityViewTab", 0},
        {SettingsPage::Terms, "Terms & Condition", "EmptyClass", 0},
        {SettingsPage::Profile, "Profile", "", 1},
        {SettingsPage::ChangePassword, "Change Password", "", 1},
        {SettingsPage::Usage, "Usage", "", 1},
    };
    ScreenSettingsMenu *menu = host.menu();
    QStringList titles;
    for (WidgetMenuItem *entry : menu->entries())
        titles << entry->title();
    EXPECT_EQ(titles, (QStringList{"Profile", "Change Password", "General", "Usage", "Devices",
                                   "Connectivity & Support", "Terms & Condition"}));

    for (const Case &c : cases) {
        const int index = int(c.page);
        const int countBefore = host.client.session().counter().clickedCount;
        host.clickEntry(index);
        EXPECT_EQ(host.holders().layout.settingSubMenuIndex, index) << c.title;
        EXPECT_TRUE(host.holders().layout.isExpanded) << c.title;
        EXPECT_EQ(host.client.session().counter().clickedCount - countBefore, c.counted) << c.title;
        if (*c.screen)
            EXPECT_EQ(host.frame->detailContent()->objectName(), QString::fromLatin1(c.screen))
                << c.title;
        // The menu stays; only the chosen entry is lit.
        EXPECT_EQ(host.menu(), menu) << c.title;
        for (WidgetMenuItem *entry : menu->entries())
            EXPECT_EQ(entry->isSelected(), entry->subMenuIndex() == index)
                << c.title << " / " << entry->title().toStdString();
    }
}

TEST_F(SettingsMenuTest, PagesOpenInTheBrowserOncePerClick) {
    const QString website = BuildSettings::current().websiteUrl;
    struct Case {
        const char *name;
        std::function<WidgetMenuRow *()> row;
        SettingsPage shownAfterwards;
        QString url;
    };
    host.clickEntry(int(SettingsPage::Connectivity));
    const auto linkRow = [this](bool support) -> WidgetMenuRow * {
        auto *tab = host.detail<ConnectivityViewTab>();
        if (!tab) return nullptr;
        return support ? tab->supportRow() : tab->connectivityRow();
    };
    const Case cases[] = {
        {"Connectivity", [&] { return linkRow(false); }, SettingsPage::Connectivity,
         ConnectivityViewTab::statusPageUrl()},
        {"Support", [&] { return linkRow(true); }, SettingsPage::Connectivity,
         website + QStringLiteral("/contact")},
        {"Terms & Condition",
         [&] { return host.menu()->entries().value(int(SettingsPage::Terms)); },
         SettingsPage::Terms, website + QStringLiteral("/terms")},
    };
    for (const Case &c : cases) {
        host.opened.clear();
        for (int click = 1; click <= 3; ++click) {
            WidgetMenuRow *row = c.row();
            ASSERT_TRUE(row) << c.name;
            QTest::mouseClick(row, Qt::LeftButton);
            settle();
            EXPECT_EQ(host.opened, QStringList(QList<QString>(click, c.url))) << c.name;
            EXPECT_EQ(host.holders().layout.settingSubMenuIndex, int(c.shownAfterwards)) << c.name;
        }
    }
    // Terms leaves an empty detail pane.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host.frame->detailContent()->objectName() == QStringLiteral("EmptyClass"); }));
    EXPECT_TRUE(host.frame->detailContent()->children().isEmpty());
    EXPECT_TRUE(QUrl(ConnectivityViewTab::statusPageUrl()).isValid());
    EXPECT_TRUE(
        ConnectivityViewTab::statusPageUrl().startsWith(BuildSettings::current().statusUrl));

    // A browser that cannot be started.
    host.browser.setWorks(false);
    DesktopToast::queue().clear();
    QTest::mouseClick(host.menu()->entries().value(int(SettingsPage::Terms)), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] {
        for (const Toast &toast : DesktopToast::queue().shownHistory())
            if (toast.message == QStringLiteral("Could not launch the url")) return true;
        return false;
    }));
}

TEST_F(SettingsMenuTest, LogoutAsksFirstAndSigningOutEndsTheSession) {
    host.clickEntry(int(SettingsPage::General));
    AuthProvider &auth = host.holders().auth;
    QSignalSpy signedOut(&auth, &AuthProvider::signedOut);
    const QPointer<QWidget> general = host.frame->detailContent();

    struct Dismissal {
        const char *name;
        std::function<void()> dismiss;
    };
    const Dismissal dismissals[] = {
        {"Escape",
         [&] {
             QWidget *focus =
                 QApplication::focusWidget() ? QApplication::focusWidget() : host.topRoute();
             QTest::keyClick(focus, Qt::Key_Escape);
         }},
        {"Cancel",
         [&] { QTest::mouseClick(dialogButton(QStringLiteral("Cancel")), Qt::LeftButton); }},
        {"a click outside",
         [&] {
             QTest::mouseClick(host.topRoute()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
         }},
    };
    for (const Dismissal &d : dismissals) {
        QTest::mouseClick(host.menu()->logoutRow(), Qt::LeftButton);
        ASSERT_TRUE(confirmationOpen()) << d.name;
        EXPECT_EQ(host.holders().layout.settingSubMenuIndex, 0) << d.name;
        d.dismiss();
        settle();
        EXPECT_FALSE(confirmationOpen()) << d.name;
        EXPECT_EQ(host.topRoute(), host.frame.data()) << d.name;
        EXPECT_TRUE(auth.isAuthenticated) << d.name;
        EXPECT_TRUE(LocalDatabaseServices::getAuthValues().has_value()) << d.name;
    }
    EXPECT_EQ(signedOut.count(), 0);
    // The profile is what the pane shows after backing out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !general; }));
    EXPECT_TRUE(host.menu()->entries()[0]->isSelected());

    QTest::mouseClick(host.menu()->logoutRow(), Qt::LeftButton);
    ASSERT_TRUE(confirmationOpen());
    QTest::mouseClick(dialogButton(QStringLiteral("Sign Out")), Qt::LeftButton);
    ASSERT_EQ(signedOut.count(), 1);
    EXPECT_EQ(signedOut[0][0].value<SignOutCause>(), SignOutCause::UserRequest);
    EXPECT_FALSE(auth.isAuthenticated);
    EXPECT_FALSE(auth.authResponse.has_value());
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
    for (const char *key : {"is_authenticated", "accessToken", "email", "isAutoCopy", "isSound"})
        EXPECT_FALSE(PreferenceStore::get(QString::fromLatin1(key)).has_value()) << key;
}

TEST_F(SettingsMenuTest, TheKeyboardReachesAndActivatesEveryEntryAndControl) {
    host.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.window));
    host.clickEntry(int(SettingsPage::General));
    ScreenSettingsMenu *menu = host.menu();

    // Tab from the first entry walks through the menu and then the screen beside it.
    menu->entries()[0]->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int step = 0; step < 40 && QApplication::focusWidget(); ++step) {
        reached << QApplication::focusWidget()->accessibleName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected{"Profile",
                               "Change Password",
                               "General",
                               "Usage",
                               "Devices",
                               "Connectivity & Support",
                               "Terms & Condition",
                               "Logout",
                               "Light Mode",
                               "Dark Mode",
                               "Auto Copy",
                               "Auto Start",
                               "Background Running",
                               "Sound"};
    for (const QString &name : expected)
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " not reached";
    const auto before = [&](const QString &a, const QString &b) {
        return reached.indexOf(a) < reached.indexOf(b);
    };
    EXPECT_TRUE(before("Profile", "Logout"));
    EXPECT_TRUE(before("Light Mode", "Sound"));

    // Enter on an entry, Space and Enter on the controls, Space on the sign-out row.
    menu->entries()[int(SettingsPage::Connectivity)]->setFocus(Qt::TabFocusReason);
    const QPointer<QWidget> general = host.frame->detailContent();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(host.waitForNewDetail(general));
    auto *tab = host.detail<ConnectivityViewTab>();
    ASSERT_TRUE(tab);
    host.opened.clear();
    tab->supportRow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tab->supportRow(), Qt::Key_Space);
    QTest::keyClick(tab->supportRow(), Qt::Key_Enter);
    EXPECT_EQ(host.opened.size(), 2);

    menu->entries()[int(SettingsPage::General)]->setFocus(Qt::TabFocusReason);
    const QPointer<QWidget> connectivity = host.frame->detailContent();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(host.waitForNewDetail(connectivity));
    auto *screen = host.detail<ScreenAppSettings>();
    ASSERT_TRUE(screen);
    screen->autoStartBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->autoStartBox(), Qt::Key_Space);
    EXPECT_TRUE(screen->autoStartBox()->isChecked());
    screen->soundBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->soundBox(), Qt::Key_Return);
    EXPECT_TRUE(screen->soundBox()->isChecked());
    EXPECT_TRUE(PreferenceStore::readSetting(AppSetting::Sound));
    screen->darkModeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->darkModeButton(), Qt::Key_Enter);
    EXPECT_TRUE(host.holders().theme.isDark());

    menu->logoutRow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(menu->logoutRow(), Qt::Key_Space);
    ASSERT_TRUE(confirmationOpen());
    // The safe answer has the focus; Escape closes.
    EXPECT_EQ(QApplication::focusWidget(), dialogButton(QStringLiteral("Cancel")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(confirmationOpen());
}

TEST_F(SettingsMenuTest, Screenshots) {
    Assets::loadFonts();
    const auto shoot = [&](const QString &name) {
        settle();
        host.window->repaint();
        const QImage image = host.window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(screenshotPath(name + QStringLiteral(".png"))))
            << name.toStdString();
    };
    host.clickEntry(int(SettingsPage::General));
    auto *screen = host.detail<ScreenAppSettings>();
    ASSERT_TRUE(screen);
    QTest::mouseClick(screen->soundBox(), Qt::LeftButton);
    shoot(QStringLiteral("settings_general_light"));
    host.clickEntry(int(SettingsPage::Connectivity));
    shoot(QStringLiteral("settings_connectivity_light"));
    host.clickEntry(int(SettingsPage::Devices));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *devices = host.detail<ScreenDevicesView>();
        return devices && !devices->isLoading();
    }));
    shoot(QStringLiteral("settings_devices_light"));
    QTest::mouseClick(host.menu()->logoutRow(), Qt::LeftButton);
    shoot(QStringLiteral("settings_logout_light"));
    QTest::keyClick(host.topRoute(), Qt::Key_Escape);

    host.clickEntry(int(SettingsPage::General));
    screen = host.detail<ScreenAppSettings>();
    ASSERT_TRUE(screen);
    QTest::mouseClick(screen->darkModeButton(), Qt::LeftButton);
    ASSERT_TRUE(host.holders().theme.isDark());
    shoot(QStringLiteral("settings_general_dark"));
    host.clickEntry(int(SettingsPage::Connectivity));
    shoot(QStringLiteral("settings_connectivity_dark"));
    host.clickEntry(int(SettingsPage::Devices));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *devices = host.detail<ScreenDevicesView>();
        return devices && !devices->isLoading();
    }));
    shoot(QStringLiteral("settings_devices_dark"));
    QTest::mouseClick(host.menu()->logoutRow(), Qt::LeftButton);
    shoot(QStringLiteral("settings_logout_dark"));
}
