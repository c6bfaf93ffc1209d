#include "platform/desktop_notifications.h"

#include "platform/win32/start_menu_shortcut.h"

#include <QCoreApplication>
#include <QDir>

// Windows shows notifications only for programs with a start-menu shortcut. COM is already up on
// the UI thread: the host starts it before the application runs.
void DesktopNotificationsBackend::ensureShortcut(const QString &appName) {
    const QString folder = QString::fromStdWString(Win32::StartMenuShortcut::programsFolder());
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QString link = QDir(folder).filePath(appName + QStringLiteral(".lnk"));
    Win32::StartMenuShortcut::ensure(
        QDir::toNativeSeparators(link).toStdWString(),
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString());
}
