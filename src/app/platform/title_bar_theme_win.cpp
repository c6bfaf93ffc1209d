// Every top-level window of the application gets a title bar that follows the user's colour
// mode for apps, from the moment Windows creates it and again whenever the mode changes. Qt
// creates the windows, so this hooks into the application rather than into one window class.
#include "platform/win32/title_bar_theme.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace {
class TitleBarThemeFollower : public QObject, public QAbstractNativeEventFilter {
  public:
    using QObject::QObject;

    // The attribute must be set before the window is first shown, or the caption flashes light.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isTopLevel())
                Win32::TitleBarTheme::apply(reinterpret_cast<HWND>(window->winId()));
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "windows_generic_MSG") return false;
        const auto *msg = static_cast<const MSG *>(message);
        if (Win32::TitleBarTheme::isThemeChange(msg->message, msg->lParam)) {
            for (QWindow *window : QGuiApplication::topLevelWindows())
                if (window->handle())
                    Win32::TitleBarTheme::apply(reinterpret_cast<HWND>(window->winId()));
        }
        return false;
    }
};

void followTitleBarTheme() {
    auto *app = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication *>(app)) return; // no windows in a console tool
    auto *follower = new TitleBarThemeFollower(app);
    app->installEventFilter(follower);
    app->installNativeEventFilter(follower);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(followTitleBarTheme)
