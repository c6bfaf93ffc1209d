#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class QSystemTrayIcon;

// The icon in the notification area with its menu. Where the platform has no tray (a desktop
// without a tray host, the offscreen platform) the app runs without one: the menu and its
// actions still exist, nothing is shown, and a diagnostic line says so once.
class SystemTray : public QObject {
    Q_OBJECT
  public:
    explicit SystemTray(QObject *parent = nullptr);
    ~SystemTray() override;

    // Creates the icon from an image file, without title or tooltip; false without a tray.
    bool create(const QString &iconPath);
    bool isAvailable() const { return m_icon != nullptr; }
    QSystemTrayIcon *icon() const { return m_icon; }

    void setTitle(const QString &title);
    void setToolTip(const QString &toolTip);
    QString title() const { return m_title; }
    QString toolTip() const { return m_toolTip; }

    // Attaches the menu; the tray takes it over.
    void setContextMenu(QMenu *menu);
    // Takes the icon out of the notification area now (a process that ends at once leaves it
    // there otherwise, until the pointer passes over it).
    void remove();
    QMenu *contextMenu() const { return m_menu; }

  signals:
    // A left click on the icon.
    void clicked();
    void rightClicked();
    // Any other event on the icon, by name.
    void otherEvent(const QString &name);

  private:
    QSystemTrayIcon *m_icon = nullptr;
    QPointer<QMenu> m_menu;
    QString m_title;
    QString m_toolTip;
};
