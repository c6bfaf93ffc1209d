#pragma once

class QWidget;
class UserSession;

// The settings section of the main frame: the menu in the middle column and, in the detail
// pane, the screen the menu has chosen.
enum class SettingsPage {
    Profile = 0,
    ChangePassword = 1,
    General = 2,
    Usage = 3,
    Devices = 4,
    Connectivity = 5,
    Terms = 6,
};

namespace SettingsScreens {
QWidget *createMenu(UserSession &session, QWidget *parent);
// The screen of a sub-menu index; an index outside the menu shows the profile.
QWidget *createScreen(UserSession &session, int subMenuIndex, QWidget *parent);
} // namespace SettingsScreens
