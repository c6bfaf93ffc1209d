#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

struct AppHolders;
class ClipCapture;
class Navigator;
class SystemTray;

// The application root view inside the main window: applies the theme, hosts the navigator and
// owns the tray. What it shows is decided by the composition root (AppRoot).
class MyApp : public QWidget {
    Q_OBJECT
  public:
    // The whole frame follows the theme holder of `app`; the tray's capture uploads for its
    // session record.
    MyApp(QWidget *window, AppHolders &app);
    ~MyApp() override;

    Navigator *navigator() const { return m_navigator; }

    // Re-applies the theme of the theme holder to the whole window.
    void build();

    // Puts the icon and its menu in the notification area; started once the root exists.
    QCoro::Task<> initSystemTray();
    // "Paste New Clip": adds what the clipboard holds, window shown or not.
    QCoro::Task<> _getCopiedText();

    SystemTray *systemTray() const { return m_tray; }
    ClipCapture &trayCapture() const { return *m_trayCapture; }

  private:
    AppHolders &m_app;
    Navigator *m_navigator = nullptr;
    SystemTray *m_tray = nullptr;
    ClipCapture *m_trayCapture = nullptr;
};
