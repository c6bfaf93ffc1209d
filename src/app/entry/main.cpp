#include "entry/main.h"

#include "core/assets.h"
#include "core/logging.h"
#include "core/window_sizes.h"
#include "entry/app_root.h"
#include "platform/desktop_notifications.h"
#include "platform/heap_trim.h"
#include "platform/launch_at_startup.h"
#include "platform/program_icon.h"
#include "platform/single_instance.h"
#include "platform/window_manager.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "utils/styles.h"
#include "widgets/caret_rest.h"
#include "widgets/first_paint.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {
// How long a thread of the shared pool may sit idle before it ends.
constexpr int idlePoolThreadMs = 3000;
} // namespace

std::optional<int> app::startUp(const QStringList &arguments, std::unique_ptr<AppRoot> &rootOut) {
    // 2. Window management: the main window exists, hidden, from here on.
    WindowManager &windowManager = WindowManager::instance();
    windowManager.ensureInitialized();

    // 3-4. SQLite and the local database. A file that cannot be used never ends
    // the start: it is moved aside or replaced by one in memory, with a line saying which.
    LocalDatabaseServices::initDatabase();

    // 5. One instance per user; the first one listens for the others for its whole life.
    auto *singleInstance = new SingleInstance(QStringLiteral("custom_identifier"), qApp);
    if (!singleInstance->ensureSingleInstance(arguments)) return 0;
    AppRoot::listenForSecondStarts(*singleInstance);

    // 6. Keep the taskbar button once the window can be shown.
    windowManager.waitUntilReadyToShow([&windowManager] { windowManager.setSkipTaskbar(false); });

    // 7. Window limits and size.
    windowManager.setMaximumSize(QSize(-1, -1));
    windowManager.setMinimumSize(WindowSizes::minimum);
    windowManager.setSize(WindowSizes::initial);

    // 8. Start at login.
    LaunchAtStartup::setup(QStringLiteral("Relavo"), QApplication::applicationFilePath());
    qCInfo(lcPlatform) << "start at login enabled:" << LaunchAtStartup::isEnabled();

    // 9. The dark-mode flag (a row that cannot be read counts as absent).
    const bool isDarkMode = PreferenceStore::readSetting(AppSetting::DarkMode);

    // 10. Desktop notifications.
    DesktopNotifications::instance().setup(QStringLiteral("Relavo"));

    // 11-12. The state holders and everything else, wired by the composition root. Nothing from
    // here to the splash's first frame measures or draws text (that frame is pictures only): the
    // fonts load on a worker beside it, and what shows text next waits for them. Started any
    // earlier, beside the database's and the single instance's start, it held the map back.
    Assets::loadFontsBeside();
    rootOut = std::make_unique<AppRoot>(windowManager.window(), isDarkMode);
    rootOut->start();
    windowManager.show();
    afterFirstPaint(windowManager.window(), [] {
        Assets::fontsLoaded();
        // By then the start has settled: what it freed goes back.
        QTimer::singleShot(std::chrono::seconds(3), qApp, &HeapTrim::now);
    });
    return std::nullopt;
}

int app::main(const QStringList &arguments) {
    Logging::installHandler();
#ifdef Q_OS_WIN
    // Qt's plug-ins (platform, style, image formats, TLS) ship beside the library,
    // not beside the executable where Qt would look for them.
    QCoreApplication::addLibraryPath(Assets::dataDirectory());
#endif

    // 1. The UI binding.
    static int argc = 1;
    static char programName[] = "Relavo";
    static char *argv[] = {programName, nullptr};
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Relavo"));
    QApplication::setOrganizationName(QStringLiteral("Relavo"));
    // Text that names no font of its own is in the theme's family at the navigation labels' size:
    // a line edit, for one, lays its empty text out before it is given its font, and any other
    // font would be one more to read for that alone. Only a name here; nothing is read until text
    // is measured.
    QFont font(Styles::currentTheme().bodyMedium.family);
    font.setPointSize(10);
    QApplication::setFont(font);
    if (const QIcon icon = ProgramIcon::load(); !icon.isNull()) QApplication::setWindowIcon(icon);
    // Closing the window is decided by the main frame and the tray, not by Qt.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's painter splits every large fill across the shared pool, which starts up to one
    // thread per processor for it; those that sit idle end after a few seconds instead of
    // thirty, so that the resting program holds only the threads it uses.
    QThreadPool::globalInstance()->setExpiryTimeout(idlePoolThreadMs);
    CaretRest caretRest; // carets stop blinking once nobody types

    std::unique_ptr<AppRoot> root;
    if (const auto status = startUp(arguments, root)) return *status;
    return QApplication::exec();
}

int relavo_app_main(int count, const char *const *utf8Arguments) {
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromUtf8(utf8Arguments[i]);
    return app::main(arguments);
}
