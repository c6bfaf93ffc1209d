#include "platform/launch_at_startup_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString entryPath(const LaunchAtStartupBackend::Registration &registration) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + registration.appName + QStringLiteral(".desktop");
}

// Run from the installed package, start through its launcher: the entry then survives an update
// that moves the program, and looks like what the desktop menu starts.
QString programToStart(const QString &appPath) {
    static const QString packageRoot = QStringLiteral("/opt/relavo/");
    static const QString launcher = QStringLiteral("/usr/bin/relavo");
    const QString program = QFileInfo(appPath).canonicalFilePath();
    if (program.startsWith(packageRoot) && QFileInfo(launcher).isExecutable()) return launcher;
    return appPath;
}

// Exec lines quote the program so that blanks and quotes in its path stay one argument.
QString quoted(const QString &path) {
    QString escaped = path;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    escaped.replace(u'$', QStringLiteral("\\$")).replace(u'`', QStringLiteral("\\`"));
    return u'"' + escaped + u'"';
}
} // namespace

void LaunchAtStartupBackend::write(const Registration &registration, bool enabled) {
    if (registration.appName.isEmpty()) return;
    const QString path = entryPath(registration);
    if (!enabled) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                              "X-GNOME-Autostart-enabled=true\n")
                   .arg(registration.appName, quoted(programToStart(registration.appPath)))
                   .toUtf8());
    file.commit();
}

bool LaunchAtStartupBackend::isWritten(const Registration &registration) {
    return !registration.appName.isEmpty() && QFile::exists(entryPath(registration));
}
