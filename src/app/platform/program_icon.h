#pragma once

#include <QIcon>

// The icon of the program's windows (title bar, taskbar, switcher). On Windows it is the icon
// group 101 of Relavo.exe, the same one Explorer shows; Qt's Windows plug-in would only look for
// an icon named IDI_ICON1. Elsewhere the desktop entry names the icon, and this is empty.
namespace ProgramIcon {
QIcon load();
}
