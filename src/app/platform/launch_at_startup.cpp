/*
 * Holds one process-wide registration that setup fills and the other calls pass to the platform
 * backend. Until setup has run the application name is empty, and the backends then write nothing
 * and report false.
 */
#include "platform/launch_at_startup.h"

#include "platform/launch_at_startup_backend.h"

namespace {
LaunchAtStartupBackend::Registration &registration() {
    static LaunchAtStartupBackend::Registration value;
    return value;
}
} // namespace

void LaunchAtStartup::setup(const QString &appName, const QString &appPath) {
    registration() = {appName, appPath};
}

void LaunchAtStartup::enable() { LaunchAtStartupBackend::write(registration(), true); }

void LaunchAtStartup::disable() { LaunchAtStartupBackend::write(registration(), false); }

bool LaunchAtStartup::isEnabled() { return LaunchAtStartupBackend::isWritten(registration()); }
