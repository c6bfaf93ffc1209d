/*
 * Maps the registration to a value in the user's Run key, named after the application and holding
 * the quoted program path. An empty name writes nothing and reads as not registered.
 */
#include "platform/launch_at_startup_backend.h"

#include "platform/win32/run_key.h"

#include <QDir>

void LaunchAtStartupBackend::write(const Registration &registration, bool enabled) {
    if (registration.appName.isEmpty()) return;
    const std::wstring name = registration.appName.toStdWString();
    if (enabled)
        Win32::RunKey::set(name,
                           Win32::RunKey::commandFor(
                               QDir::toNativeSeparators(registration.appPath).toStdWString()));
    else
        Win32::RunKey::remove(name);
}

// Tests only that a value of this name exists, not which program it starts.
bool LaunchAtStartupBackend::isWritten(const Registration &registration) {
    return !registration.appName.isEmpty() &&
           Win32::RunKey::contains(registration.appName.toStdWString());
}
