/*
 * Makes the settings menu and, from a sub-menu index, the matching detail screen, handing them the
 * parts of the user session they work with; a call creates a new widget under the given parent and
 * keeps no reference to it.
 */
#include "screens/home/settings/settings_screens.h"

#include "flows/user_session.h"

#include "screens/home/settings/app_settings/screen_app_settings.h"
#include "screens/home/settings/connectivity/connectivity_view_tab.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/screen_settings_menu.h"
#include "screens/home/settings/password/change_password_view.h"
#include "screens/home/settings/profile/screen_profile_view.h"
#include "screens/home/settings/usage/screen_usage.h"

#include <QWidget>

namespace {
// A page without content of its own ("Terms & Condition" opens the browser instead).
QWidget *emptyScreen(const char *name, QWidget *parent) {
    auto *empty = new QWidget(parent);
    empty->setObjectName(QString::fromLatin1(name));
    return empty;
}
} // namespace

QWidget *SettingsScreens::createMenu(UserSession &session, QWidget *parent) {
    return new ScreenSettingsMenu(session.app(), session.counter(), parent);
}

QWidget *SettingsScreens::createScreen(UserSession &session, int subMenuIndex, QWidget *parent) {
    // The enum's underlying type is int, so the cast is defined for a number outside 0 to 6 as
    // well. Such a value matches no case and ends in default: 9 gives the profile, just as 0 does.
    switch (SettingsPage(subMenuIndex)) {
    case SettingsPage::General:
        return new ScreenAppSettings(session.app().theme, session.app().autoCopy, parent);
    case SettingsPage::ChangePassword:
        return new ChangePasswordView(session.app().theme, parent);
    case SettingsPage::Usage:
        return new ScreenUsage(session.clips(), session.app().theme, parent);
    case SettingsPage::Devices:
        return new ScreenDevicesView(session.app().auth, std::nullopt, parent);
    case SettingsPage::Connectivity:
        return new ConnectivityViewTab(session.app().theme, parent);
    case SettingsPage::Terms:
        // Choosing the terms row also selects index 6, so the pane still needs a widget to show.
        return emptyScreen("EmptyClass", parent);
    case SettingsPage::Profile:
    default:
        return new ScreenProfileView(session.app().auth, parent);
    }
}
