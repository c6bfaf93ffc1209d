#include "platform/launch_at_startup_backend.h"

#include <QDir>
#include <QSettings>

namespace {
const QString runKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

void LaunchAtStartupBackend::write(const Registration &registration, bool enabled) {
    if (registration.appName.isEmpty()) return;
    QSettings run(runKey, QSettings::NativeFormat);
    if (enabled)
        run.setValue(registration.appName,
                     u'"' + QDir::toNativeSeparators(registration.appPath) + u'"');
    else
        run.remove(registration.appName);
    run.sync();
}

bool LaunchAtStartupBackend::isWritten(const Registration &registration) {
    return !registration.appName.isEmpty() &&
           QSettings(runKey, QSettings::NativeFormat).contains(registration.appName);
}
