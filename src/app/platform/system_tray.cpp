/*
 * Wraps a single tray icon and turns its activations into the class's own signals. The setters
 * store their values with or without an icon, but reach the icon only if it already exists, so
 * create comes before setToolTip and setContextMenu.
 */
#include "platform/system_tray.h"

#include "core/logging.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

SystemTray::SystemTray(QObject *parent) : QObject(parent) {}

SystemTray::~SystemTray() {
    if (m_icon) m_icon->hide();
    // The icon is a child object and goes with this one; the menu is deleted by hand. Its QPointer
    // turns null if the menu was destroyed elsewhere, which rules out a double delete.
    delete m_menu.data();
}

// Hides the icon but keeps the object, so isAvailable still returns true afterwards.
void SystemTray::remove() {
    if (m_icon) m_icon->hide();
}

bool SystemTray::create(const QString &iconPath) {
    if (m_icon) return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        static bool told = false;
        if (!told) {
            told = true;
            qCInfo(lcPlatform) << "no system tray on this desktop; running without a tray icon";
        }
        return false;
    }
    m_icon = new QSystemTrayIcon(QIcon(iconPath), this);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    emit clicked();
                    break;
                case QSystemTrayIcon::Context:
                    emit rightClicked();
                    break;
                case QSystemTrayIcon::DoubleClick:
                    emit otherEvent(QStringLiteral("double-click"));
                    break;
                case QSystemTrayIcon::MiddleClick:
                    emit otherEvent(QStringLiteral("middle-click"));
                    break;
                default:
                    emit otherEvent(QStringLiteral("unknown"));
                    break;
                }
            });
    m_icon->show();
    return true;
}

void SystemTray::setTitle(const QString &title) {
    // Qt's tray icon has no title of its own; the tooltip carries the name on every platform.
    m_title = title;
}

void SystemTray::setToolTip(const QString &toolTip) {
    m_toolTip = toolTip;
    if (m_icon) m_icon->setToolTip(toolTip);
}

void SystemTray::setContextMenu(QMenu *menu) {
    // A replaced menu is deleted here because the tray owns it; passing the current menu again
    // must not destroy it.
    if (m_menu && m_menu != menu) delete m_menu.data();
    m_menu = menu;
    // Qt opens an attached menu on a right click by itself.
    if (m_icon) m_icon->setContextMenu(menu);
}
