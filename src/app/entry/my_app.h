#pragma once

#include "flows/clip_capture.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

struct AppHolders;
class Navigator;
class SystemTray;

// The application root view inside the main window: applies the theme, hosts the navigator and
// owns the tray. What it shows is decided by the composition root (AppRoot).
class MyApp : public QWidget {
    Q_OBJECT
  public:
    // The whole frame follows the theme holder of `app`.
    MyApp(QWidget *window, AppHolders &app);
    ~MyApp() override;

    Navigator *navigator() const { return m_navigator; }

    // Re-applies the theme of the theme holder to the whole window.
    void build();

    // Puts the icon and its menu in the notification area; started once the root exists.
    QCoro::Task<> initSystemTray();
    // "Paste New Clip": adds what the clipboard holds, window shown or not, through the
    // capture of the signed-in session.
    QCoro::Task<> _getCopiedText();
    // The signed-in session's capture for the tray, or none while signed out.
    void setTrayCapture(ClipCapture *capture) { m_trayCapture = capture; }

    SystemTray *systemTray() const { return m_tray; }

  private:
    AppHolders &m_app;
    Navigator *m_navigator = nullptr;
    SystemTray *m_tray = nullptr;
    QPointer<ClipCapture> m_trayCapture;
};
