#include "screens/home/settings/settings_screens.h"

#include "screens/home/settings/devices/screen_devices_view.h"

#include <QWidget>

namespace {
// A page without content of its own ("Terms & Condition" opens the browser instead).
QWidget *emptyScreen(const char *name, QWidget *parent) {
    auto *empty = new QWidget(parent);
    empty->setObjectName(QString::fromLatin1(name));
    return empty;
}
} // namespace

QWidget *SettingsScreens::createMenu(QWidget *parent) {
    return emptyScreen("settingsMenu", parent);
}

QWidget *SettingsScreens::createScreen(int subMenuIndex, QWidget *parent) {
    switch (SettingsPage(subMenuIndex)) {
    case SettingsPage::Devices:
        return new ScreenDevicesView(std::nullopt, parent);
    case SettingsPage::Terms:
        return emptyScreen("EmptyClass", parent);
    default:
        return emptyScreen("settingsScreen", parent);
    }
}
