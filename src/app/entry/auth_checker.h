#pragma once

#include "entry/splash_screen.h"
#include "models/rv_update.h"
#include "services/api_service.h"

#include <QPointer>
#include <QStackedLayout>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class AuthProvider;
class ScreenNavigation;
class SplashScreen;

// Decides, at every start and after every sign-in and sign-out, between the main frame and the
// account pages: it restores the stored session, then checks for a newer version, then asks the
// service whether the access token still holds, strictly in that order. The token check goes out
// beside the update check, but its answer is acted on only once the update check's has been. Until
// the token is confirmed it shows the splash screen, which leads to the account pages. The main
// frame of a restored session is made, hidden, while the checks are out; it is shown once the token
// is confirmed, and dropped with its session if it is not.
class AuthChecker : public QWidget {
    Q_OBJECT
  public:
    // Makes the main frame, while a restored session is being checked (or once its token is
    // confirmed); the root hands it the user's session, not begun yet, which takes the first page
    // of the list if it was asked for during the checks.
    using MainFrameFactory = std::function<ScreenNavigation *(
        QWidget *parent, std::optional<APIService::FirstPage> firstPage)>;

    // The stored session is restored into `auth`; the splash lasts `splashDelay` milliseconds.
    AuthChecker(AuthProvider &auth, int splashDelay, MainFrameFactory makeMainFrame,
                QWidget *parent = nullptr);

    bool tokenVerified = false;
    bool updateAvailable = false;
    bool criticalUpdate = false;
    RVUpdate update;

    // Acts on the update check's answer, then on the token check's.
    QCoro::Task<> callCheckUpdates(QCoro::Task<APIDataResponse> updateCheck);
    QCoro::Task<> callVerifyAccessToken();

    SplashScreen *splashScreen() const { return m_splash; }
    // The main frame once shown; none while it waits hidden for the checks.
    ScreenNavigation *mainFrame() const;
    // True once the session checks have ended, whatever their outcome.
    bool isSettled() const { return m_settled; }

  signals:
    void settled();
    // The token is confirmed and the main frame is shown: the session has started.
    void mainFrameShown();
    // The checks ended without a confirmed token: the frame made for them is gone, and the
    // session it was handed is not to begin.
    void mainFrameDropped();

  private:
    void bootstrap();
    void prepareMainFrame();
    void dropMainFrame();
    void build();
    // The stored session's checks have ended without a confirmed token: let the splash go on.
    void finishChecks();

    AuthProvider &m_authProvider;
    MainFrameFactory m_makeMainFrame;
    QStackedLayout *m_stack = nullptr;
    QPointer<SplashScreen> m_splash;
    QPointer<ScreenNavigation> m_mainFrame;
    bool m_frameShown = false;
    // Asked for once a stored session is restored; it goes with the checker unless a main frame
    // takes it.
    std::optional<APIService::FirstPage> m_firstPage;
    // Sent as the checks begin, taken after the update check; dropped unread when that fails.
    std::optional<APIService::TokenCheck> m_tokenCheck;
    bool m_settled = false;
};
