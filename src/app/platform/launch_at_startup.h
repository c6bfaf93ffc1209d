#pragma once

#include <QString>

// Start at login for the current user: the Run key on Windows, an XDG autostart entry on Linux.
namespace LaunchAtStartup {
// Remembers the application name and the program to start; writes nothing yet.
void setup(const QString &appName, const QString &appPath);
void enable();
void disable();
bool isEnabled();
} // namespace LaunchAtStartup
