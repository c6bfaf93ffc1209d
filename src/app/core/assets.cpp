#include "core/assets.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>

#include <functional>
#include <future>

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

QPixmap Assets::pixmap(const QString &relative, QSize pixels) {
    if (relative.endsWith(QLatin1String(".png"))) {
        QImageReader smaller(path(relative.chopped(4) + QStringLiteral("@1x.png")), "png");
        smaller.setAutoDetectImageFormat(false);
        const QSize size = smaller.size(); // its header only
        if (size.width() >= pixels.width() && size.height() >= pixels.height())
            return QPixmap::fromImage(smaller.read());
    }
    return pixmap(relative);
}

namespace {
// Families that only a dialog or a rarely seen screen uses: their files are read when the first
// of those is built, not at start.
const QStringList familiesReadWhenUsed = {QStringLiteral("Lato"), QStringLiteral("Quicksand")};

// "Lato-Bold.ttf", "Poppins_400Regular.ttf". Plain string work: a regular expression here would
// bring the pattern compiler into every start.
QString familyOfFile(const QString &file) {
    qsizetype end = 0;
    while (end < file.size() && !QStringView(u"-_.").contains(file[end]))
        ++end;
    return file.left(end);
}

int loadFontFiles(const std::function<bool(const QString &family)> &wanted) {
    int loaded = 0;
    const QDir fonts(Assets::path(QStringLiteral("assets/fonts")));
    // Filtered here rather than by a name pattern, which QDir matches with a regular expression.
    for (const QString &file : fonts.entryList(QDir::Files, QDir::Name)) {
        if (file.endsWith(QLatin1String(".ttf")) && wanted(familyOfFile(file)) &&
            QFontDatabase::addApplicationFont(fonts.filePath(file)) >= 0)
            ++loaded;
    }
    return loaded;
}
} // namespace

int Assets::loadFonts() {
    const int loaded =
        loadFontFiles([](const QString &family) { return !familiesReadWhenUsed.contains(family); });
    qCDebug(lcApp) << "fonts loaded:" << loaded;
    return loaded;
}

namespace {
std::future<int> fontsOnTheirWay;
int fontsIn = 0;
} // namespace

void Assets::loadFontsBeside() {
    if (fontsOnTheirWay.valid()) return;
    fontsOnTheirWay = std::async(std::launch::async, &loadFonts);
    // The worker ends before the application object takes the font database with it.
    qAddPostRoutine([] { fontsLoaded(); });
}

int Assets::fontsLoaded() {
    if (fontsOnTheirWay.valid()) fontsIn = fontsOnTheirWay.get();
    return fontsIn;
}

QFont Assets::font(const QString &family) {
    fontsLoaded();
    static QStringList read;
    if (familiesReadWhenUsed.contains(family) && !read.contains(family)) {
        read.append(family);
        loadFontFiles([&family](const QString &fileFamily) { return fileFamily == family; });
    }
    return QFont(family);
}
