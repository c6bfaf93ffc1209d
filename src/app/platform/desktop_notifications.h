#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QSystemTrayIcon;

// Desktop notifications under the application name. On Windows they need a start-menu
// shortcut, which set-up creates when it is missing; elsewhere they go through the tray icon.
class DesktopNotifications : public QObject {
    Q_OBJECT
  public:
    static DesktopNotifications &instance();

    void setup(const QString &appName);
    QString appName() const { return m_appName; }
    // The tray icon that shows the balloons; without one a notification is only recorded.
    void setTrayIcon(QSystemTrayIcon *icon) { m_trayIcon = icon; }
    void show(const QString &title, const QString &body);

    static constexpr int shownLimit = 50;
    // The last shownLimit notifications, oldest first (tests and machines without a
    // notification daemon).
    const QList<QPair<QString, QString>> &shown() const { return m_shown; }

  private:
    DesktopNotifications() = default;
    QString m_appName;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QList<QPair<QString, QString>> m_shown;
};

// The system-specific set-up step.
namespace DesktopNotificationsBackend {
void ensureShortcut(const QString &appName);
}
