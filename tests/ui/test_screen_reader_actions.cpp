// What a screen reader can do with the controls: every accessible action does what a click does,
// and what a control shows is always what the app holds.
#include "settings_host.h"

#include "data/providers/auto_copy_provider.h"
#include "screens/home/clips/clip_list_page.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/settings/app_settings/screen_app_settings.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/screen_inactive_device.h"
#include "screens/home/settings/devices/widget_device_tile.h"
#include "services/preference_store.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>

#include <functional>

namespace {
// Operates the app's controls through Qt's accessibility interfaces instead of the mouse. The
// helpers look up a widget's action interface and run a named action on it; the fixture starts a
// signed-in host whose settings pages the tests open. After each action a test compares what the
// control shows with what the app holds, in the preferences, the providers or the frame. Toggle
// actions and press actions differ in timing, so the checks mostly poll.
QAccessibleActionInterface *actions(QWidget *widget) {
    // The interface may be missing, and a widget may have one without offering actions; both cases
    // give null.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->actionInterface() : nullptr;
}

// Runs an accessible action of the widget, as a screen reader does.
void act(QWidget *widget, const QString &action) {
    // A fatal assertion returns from this helper only. The calling test goes on and has to notice
    // the missing effect itself.
    QAccessibleActionInterface *interface = actions(widget);
    ASSERT_TRUE(interface) << widget->metaObject()->className();
    interface->doAction(action);
}

class ScreenReaderTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.start()) << host.client.service().log().toStdString();
    }

    // The result is null when the open page is of another type, so callers assert it before use.
    ScreenAppSettings *openGeneral() {
        host.openSettings(int(SettingsPage::General));
        return host.detail<ScreenAppSettings>();
    }

    SettingsHost host;
};
} // namespace

TEST_F(ScreenReaderTest, SettingCheckBoxesKeepWhatTheyShow) {
    ScreenAppSettings *screen = openGeneral();
    ASSERT_TRUE(screen);
    struct Case {
        const char *name;
        std::function<QCheckBox *()> box;
        std::function<bool()> held;
    };
    const Case cases[] = {
        {"Auto Copy", [&] { return screen->autoCopyBox(); },
         [&] {
             return PreferenceStore::readSetting(AppSetting::AutoCopy) &&
                    host.holders().autoCopy.isAutoCopyEnabled;
         }},
        {"Background Running", [&] { return screen->backgroundBox(); },
         [] { return PreferenceStore::readSetting(AppSetting::Background); }},
        {"Sound", [&] { return screen->soundBox(); },
         [] { return PreferenceStore::readSetting(AppSetting::Sound); }},
        {"Auto Start", [&] { return screen->autoStartBox(); },
         [] { return LaunchAtStartup::isEnabled(); }},
    };
    for (const Case &c : cases) {
        for (const QString &action :
             {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction(),
              QAccessibleActionInterface::toggleAction()}) {
            SCOPED_TRACE(std::string(c.name) + " " + action.toStdString());
            QCheckBox *box = c.box();
            const bool before = box->isChecked();
            ASSERT_EQ(c.held(), before);
            act(box, action);
            // "Press" clicks after a short animation; "Toggle" acts at once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->isChecked() != before; }));
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.held() == !before; }));
        }
    }
}

TEST_F(ScreenReaderTest, AutoCopyTickedByAScreenReaderUploadsTheNextCopy) {
    ScreenAppSettings *screen = openGeneral();
    ASSERT_TRUE(screen);
    // The box has to start off, because the toggle would otherwise switch the feature off.
    ASSERT_FALSE(screen->autoCopyBox()->isChecked());
    act(screen->autoCopyBox(), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(screen->autoCopyBox()->isChecked());
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("isAutoCopy")), QStringLiteral("1"));
    // Setting the clipboard stands for a copy by the user; the text must then arrive at the
    // service without any upload action.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied after a screen reader ticked"));
    EXPECT_TRUE(host.client.waitForInsert(QStringLiteral("copied after a screen reader ticked")));
}

TEST_F(ScreenReaderTest, ThemeChoicesSwitchOnceAndNeverShowNoChoice) {
    ScreenAppSettings *screen = openGeneral();
    ASSERT_TRUE(screen);
    ThemeProvider &theme = host.holders().theme;
    ASSERT_FALSE(theme.isDark());
    const QString toggle = QAccessibleActionInterface::toggleAction();
    act(screen->darkModeButton(), toggle);
    EXPECT_TRUE(theme.isDark());
    EXPECT_TRUE(screen->darkModeButton()->isChecked());
    EXPECT_FALSE(screen->lightModeButton()->isChecked());
    // Toggling the selected choice off would leave neither: it stays, and so does the theme.
    act(screen->darkModeButton(), toggle);
    EXPECT_TRUE(theme.isDark());
    EXPECT_TRUE(screen->darkModeButton()->isChecked());
    act(screen->lightModeButton(), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !theme.isDark(); }));
    EXPECT_TRUE(screen->lightModeButton()->isChecked());
    EXPECT_FALSE(screen->darkModeButton()->isChecked());
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("isDarkMode")), QStringLiteral("0"));
}

TEST_F(ScreenReaderTest, NavigationEntriesArePageTabsThatSelectTheirSection) {
    host.openSettings(int(SettingsPage::Profile));
    ScreenNavigation *frame = host.frame;
    const auto selectedTabs = [&] {
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *tab =
                QAccessible::queryAccessibleInterface(frame->navigationEntry(i));
            EXPECT_EQ(tab->role(), QAccessible::PageTab);
            EXPECT_TRUE(tab->state().selectable);
            EXPECT_FALSE(tab->state().checkable) << "a tab, not a check box";
            if (tab->state().selected) names << tab->text(QAccessible::Name);
        }
        return names;
    };
    EXPECT_EQ(selectedTabs(), QStringList{QStringLiteral("Settings")});
    EXPECT_TRUE(actions(frame->navigationEntry(0))
                    ->actionNames()
                    .contains(QAccessibleActionInterface::pressAction()));

    struct Step {
        int entry;
        QString action;
        const char *shown;
    };
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const Step steps[] = {
        {0, toggle, "Clips"},     {2, toggle, "Settings"}, {2, toggle, "Settings"},
        {1, press, "Favourites"}, {2, press, "Settings"},  {0, press, "Clips"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.shown + (" by " + step.action.toStdString()));
        act(frame->navigationEntry(step.entry), step.action);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const bool settings = host.menu() != nullptr;
            auto *section = qobject_cast<ScreenClipSection *>(frame->middleContent());
            return step.entry == 2 ? settings
                                   : section && section->favouritesOnly() == (step.entry == 1);
        }));
        EXPECT_EQ(host.holders().layout.settingMenuIndex, step.entry);
        EXPECT_EQ(selectedTabs(), QStringList{QString::fromLatin1(step.shown)});
    }
}

TEST_F(ScreenReaderTest, RowsAndTilesActAsAClickDoes) {
    host.openSettings(int(SettingsPage::Profile));
    // Missing keys give a null pointer here, which the assertion below catches.
    WidgetMenuItem *devices = host.menu()->entries().value(int(SettingsPage::Devices));
    ASSERT_TRUE(devices);
    act(devices, QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.detail<ScreenDevicesView>(); }));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(devices)->state().selected);

    ScreenDevicesView *view = host.detail<ScreenDevicesView>();
    // Waits for a tile as well as for the end of loading, because the first tile is taken by index
    // next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading() && !view->tiles().isEmpty(); }));
    act(view->tiles()[0], QAccessibleActionInterface::pressAction());
    // The question is searched inside the top route, since it is not the route itself.
    EXPECT_TRUE(host.topRoute()->findChild<ScreenInactiveDevice *>()) << "no unlink question";
}
