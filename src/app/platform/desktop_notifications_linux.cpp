#include "platform/desktop_notifications.h"

// Linux desktops need no registration before a notification can be shown.
void DesktopNotificationsBackend::ensureShortcut(const QString &) {}
