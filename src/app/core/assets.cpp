#include "core/assets.h"

#include "core/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

QString Assets::dataDirectory() {
    static const QString directory = [] {
#ifdef Q_OS_WIN
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&Assets::dataDirectory), &module);
        wchar_t buffer[MAX_PATH];
        const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
        return QFileInfo(QString::fromWCharArray(buffer, int(length))).absolutePath();
#else
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&Assets::dataDirectory), &info) && info.dli_fname)
            return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        return QDir::currentPath();
#endif
    }();
    return directory;
}

QString Assets::path(const QString &relative) {
    return dataDirectory() + u'/' + relative;
}

QPixmap Assets::pixmap(const QString &relative) {
    QImageReader reader(path(relative), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

int Assets::loadFonts() {
    int loaded = 0;
    const QDir fonts(path(QStringLiteral("assets/fonts")));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) >= 0) ++loaded;
    }
    qCDebug(lcApp) << "fonts loaded:" << loaded;
    return loaded;
}
