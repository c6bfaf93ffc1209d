#pragma once

#include <QString>

// The system-specific half of start at login.
namespace LaunchAtStartupBackend {
struct Registration {
    QString appName;
    QString appPath;
};
void write(const Registration &registration, bool enabled);
bool isWritten(const Registration &registration);
} // namespace LaunchAtStartupBackend
