/*
 * Keeps a bounded history of notifications and shows each new one through the tray icon, provided
 * an icon is attached and the platform supports messages.
 */
#include "platform/desktop_notifications.h"

#include <QSystemTrayIcon>

DesktopNotifications &DesktopNotifications::instance() {
    // Never deleted, so its destructor does not run during static teardown at exit.
    static DesktopNotifications *notifications = new DesktopNotifications;
    return *notifications;
}

void DesktopNotifications::setup(const QString &appName) {
    m_appName = appName;
    DesktopNotificationsBackend::ensureShortcut(appName);
}

void DesktopNotifications::show(const QString &title, const QString &body) {
    m_shown.append({title, body});
    // Only the recent past is kept: the app runs for weeks.
    if (m_shown.size() > shownLimit) m_shown.removeFirst();
    if (m_trayIcon && QSystemTrayIcon::supportsMessages())
        m_trayIcon->showMessage(title, body, m_trayIcon->icon());
}
