#include "entry/auth_checker.h"

#include "core/assets.h"
#include "core/logging.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "entry/splash_screen.h"
#include "models/json_read_error.h"
#include "services/api_service.h"
#include "screens/home/screen_navigation.h"
#include "services/update_service.h"
#include "widgets/first_paint.h"
#include "widgets/update_prompt.h"

#include <QTimer>

AuthChecker::AuthChecker(AuthProvider &auth, int splashDelay, MainFrameFactory makeMainFrame,
                         QWidget *parent)
    : QWidget(parent), m_authProvider(auth), m_makeMainFrame(std::move(makeMainFrame)) {
    setObjectName(QStringLiteral("AuthChecker"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_splash = new SplashScreen(auth, splashDelay, this);
    m_stack->addWidget(m_splash);
    // Under the account pages for good (a sign-in starts a checker of its own), the splash's
    // pictures and tag line go instead of staying in memory beneath them.
    connect(m_splash, &SplashScreen::pagerPushed, m_splash, &QObject::deleteLater);
    // The work starts after the first frame, so the window is never held back by it.
    QTimer::singleShot(0, this, &AuthChecker::bootstrap);
}

ScreenNavigation *AuthChecker::mainFrame() const {
    return m_frameShown ? m_mainFrame : nullptr;
}

void AuthChecker::bootstrap() {
    if (!m_authProvider.checkAuthStatus()) {
        // A session that cannot be restored is not checked any further: the splash goes on to
        // the account pages.
        finishChecks();
        return;
    }
    qCInfo(lcApp) << "stored session:" << (m_authProvider.isAuthenticated ? "restored" : "none");
    // A signed-in user must never end up under the account pages: while the stored session is
    // being checked, the splash holds the pager back, however long the check takes.
    if (m_authProvider.isAuthenticated && m_splash) m_splash->holdPager(true);
    QCoro::Task<APIDataResponse> updateCheck = UpdateService::checkAppUpdates();
    if (m_authProvider.isAuthenticated) {
        // Nothing waits for the list's first page or the main frame: they are made while the
        // checks are out, and shown only once the token is confirmed. The page goes first, so
        // that its answer is in when the token's comes.
        m_firstPage = APIService::firstPageAhead();
        // Nothing the token check sends depends on the update check, so it goes out at once.
        m_tokenCheck = APIService::sendTokenCheck();
    }
    startDetached(callCheckUpdates(std::move(updateCheck)), QStringLiteral("callCheckUpdates"));
    if (!m_authProvider.isAuthenticated) return;
    // Made once the requests are on their way, and the answers come while the frame is made: a
    // timer's turn comes after the sockets' notices, which write the requests as their
    // connections open. (QTimer::singleShot(0) would post an event, which goes before them.)
    auto *frameTimer = new QTimer(this);
    frameTimer->setSingleShot(true);
    connect(frameTimer, &QTimer::timeout, this, [this, frameTimer] {
        frameTimer->deleteLater();
        prepareMainFrame();
    });
    frameTimer->start(0);
}

void AuthChecker::prepareMainFrame() {
    // Once the checks have ended without a token (offline, they end before it is made), no frame
    // is made for them any more.
    if (m_mainFrame || m_settled) return;
    Assets::fontsLoaded();
    ScreenNavigation *frame = m_makeMainFrame(this, std::exchange(m_firstPage, std::nullopt));
    m_mainFrame = frame;
    // Behind the splash, hidden.
    m_stack->addWidget(frame);
}

void AuthChecker::dropMainFrame() {
    if (!m_mainFrame || m_frameShown) return;
    delete m_mainFrame.data();
    emit mainFrameDropped();
}

void AuthChecker::build() {
    if (!m_authProvider.isAuthenticated || !tokenVerified || m_frameShown) return;
    prepareMainFrame();
    if (!m_mainFrame) return;
    m_frameShown = true;
    m_stack->setCurrentWidget(m_mainFrame);
    afterFirstPaint(m_mainFrame, [] { qCInfo(lcApp) << "main frame painted"; });
    // Drawn now, not at the platform's next update tick.
    m_mainFrame->repaint();
    // The splash (and its timer) ends here: the pager can no longer follow it.
    if (m_splash) m_splash->deleteLater();
    emit mainFrameShown();
}

void AuthChecker::finishChecks() {
    if (m_settled) return;
    m_settled = true;
    // A frame made for a session that was not confirmed is never shown.
    dropMainFrame();
    if (m_splash) m_splash->holdPager(false);
    emit settled();
}

QCoro::Task<> AuthChecker::callCheckUpdates(QCoro::Task<APIDataResponse> updateCheck) {
    QPointer<AuthChecker> self = this;
    try {
        const APIDataResponse response = co_await std::move(updateCheck);
        if (!self) co_return;
        if (response.isSuccess()) {
            if (!response.content || !response.content->is_object())
                throw JsonReadError("content", "object");
            update = RVUpdate::fromMap(*response.content);
            updateAvailable = true;
            build();
            if (update.updateType == QStringLiteral("Critical")) {
                criticalUpdate = true;
                build();
            }
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("callCheckUpdates"), error, Failure::Notice::None);
        // The token is not checked after a fault in the update step: its answer goes unread.
        if (self) {
            self->m_tokenCheck.reset();
            self->finishChecks();
        }
        co_return;
    }
    if (self) startDetached(callVerifyAccessToken(), QStringLiteral("callVerifyAccessToken"));
}

QCoro::Task<> AuthChecker::callVerifyAccessToken() {
    QPointer<AuthChecker> self = this;
    try {
        std::optional<APIService::TokenCheck> check = std::exchange(m_tokenCheck, std::nullopt);
        if (!check) check = APIService::sendTokenCheck();
        const APIDataResponse response = co_await APIService::verifyAccessToken(std::move(*check));
        if (!self) co_return;
        if (response.isSuccess()) {
            if (updateAvailable && criticalUpdate) {
                // The root puts a fresh checker in place, which finds no session and ends on the
                // account pages, whose first frame shows the update prompt.
                m_authProvider.signOut(SignOutCause::CriticalUpdate);
                co_return;
            }
            tokenVerified = true;
            build();
            finishChecks();
            if (updateAvailable)
                startDetached(Utils::callToDisplayUpdate(Navigator::of(this), update),
                              QStringLiteral("callToDisplayUpdate"));
            co_return;
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("callVerifyAccessToken"), error, Failure::Notice::None);
    }
    if (self) self->finishChecks();
}
