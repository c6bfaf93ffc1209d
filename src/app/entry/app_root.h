#pragma once

#include "core/process_exit.h"
#include "entry/splash_screen.h"
#include "services/session_access.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

struct AppHolders;
class AuthChecker;
class MyApp;
class Navigator;
class QWidget;
class ScreenNavigation;
class SessionRefusals;
class SingleInstance;
class UserSession;

// The composition root: it creates the state holders, hands the service layer what it needs of
// the session, builds the root view in the main window and wires the rest together. Lower
// layers only say what happened (signed in, signed out, session refused, main frame shown);
// here alone that becomes routes, and the real-time channel is opened and closed.
class AppRoot : public QObject {
    Q_OBJECT
  public:
    // How the program ends when the user quits.
    using Exit = std::function<void(ProcessExit::Mode mode, int status)>;

    // `window` is the hidden main window; `isDarkMode` the flag read at start; the splash lasts
    // `splashDelay` milliseconds; `exit` ends the process.
    AppRoot(QWidget *window, bool isDarkMode, int splashDelay = SplashScreen::delayMs,
            Exit exit = ProcessExit::end);
    ~AppRoot() override;

    // Shows a session checker; the tray follows once the first checks have settled.
    void start();
    // The tray icon and its menu (once): after the start's checks, which they never hold back.
    void startTray();

    // A second start of the program hands its arguments to the running one: they are written
    // as a diagnostic line and the window comes to the front.
    static void listenForSecondStarts(SingleInstance &instance);

    // Ends the signed-in session, whatever its cause: the stored copies go (a copy that cannot is
    // marked as ended), start at login is turned off, the session record and the user's session
    // object end, the waiting copies go and a fresh session checker takes the window. A sign-out
    // the user asked for that cannot remove the stored session does not happen (false).
    bool signOut(SignOutCause cause);

    // The process-wide state holders.
    AppHolders &holders() const { return *m_holders; }

    // The signed-in user's session, if one has been made (begun, or waiting for the service to
    // confirm it).
    UserSession *session() const;
    // Makes the user's session without beginning it, for the main frame built while a session is
    // confirmed: it takes no copy yet.
    UserSession &prepareSession();
    // Begins the user's session (once per sign-in or restored session) and returns it: the
    // clipboard's and the tray's copies are taken from here on.
    UserSession &beginSession();

    // The answers to a refused session, and the pending sign-out after a refused upload.
    SessionRefusals &refusals() const { return *m_refusals; }

    MyApp &app() const;
    Navigator *navigator() const;
    // The latest session checker and the main frame it shows to a signed-in user, if any.
    AuthChecker *checker() const;
    ScreenNavigation *mainFrame() const;

  private:
    void showChecker();
    // Ends the user's session once the screens that show it have gone.
    void endSession();
    void onCloseRequested();
    // The user quit (the window closed without background running, the tray's "Close", a
    // forced update declined).
    void exitProgram(ProcessExit::Mode mode, int status);
    // After the real-time channel comes back: the first page of both lists from the service.
    QCoro::Task<> reloadFirstPages();

    // Created first and destroyed last: everything below is handed parts of it.
    std::unique_ptr<AppHolders> m_holders;
    int m_splashDelay;
    Exit m_exit;
    // Owned by the window, which may go first (tests tear the window down before the root).
    QPointer<MyApp> m_app;
    QPointer<AuthChecker> m_checker;
    QPointer<UserSession> m_session;
    SessionRefusals *m_refusals = nullptr;
    // Raised at every sign-out, so that an answer for the old session is not shown in the next.
    quint64 m_sessionGeneration = 0;
    // A waiting copy reached the service while the channel was down: its announcement was missed.
    bool m_reloadWhenUp = false;
    bool m_trayStarted = false;
};
