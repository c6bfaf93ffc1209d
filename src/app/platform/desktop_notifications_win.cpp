#include "platform/desktop_notifications.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <shlobj.h>
#include <windows.h>

// Windows shows notifications only for programs with a start-menu shortcut.
void DesktopNotificationsBackend::ensureShortcut(const QString &appName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString link = folder + u'/' + appName + QStringLiteral(".lnk");
    if (QFile::exists(link)) return;
    QDir().mkpath(folder);
    IShellLinkW *shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&shell))))
        return;
    const std::wstring target =
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString();
    shell->SetPath(target.c_str());
    IPersistFile *file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        file->Save(QDir::toNativeSeparators(link).toStdWString().c_str(), TRUE);
        file->Release();
    }
    shell->Release();
}
