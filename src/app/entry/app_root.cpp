#include "entry/app_root.h"

#include "core/logging.h"
#include "core/navigator.h"
#include "core/process_exit.h"
#include "core/task_helpers.h"
#include "data/providers/app_holders.h"
#include "flows/clip_listener.h"
#include "entry/auth_checker.h"
#include "entry/my_app.h"
#include "entry/splash_screen.h"
#include "flows/session_refusals.h"
#include "flows/user_session.h"
#include "platform/connectivity.h"
#include "platform/launch_at_startup.h"
#include "platform/single_instance.h"
#include "platform/window_manager.h"
#include "flows/clip_capture.h"
#include "screens/home/screen_navigation.h"
#include "services/api_service.h"
#include "services/request_pipeline.h"
#include "services/clip_outbox.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "services/service_setup.h"
#include "services/session_store.h"
#include "services/socket_service.h"
#include "utils/alerts.h"
#include "widgets/capture_view.h"

#include <QJsonArray>
#include <QTimer>
#include <QJsonDocument>

AppRoot::AppRoot(QWidget *window, bool isDarkMode, int splashDelay, Exit exit)
    : m_holders(std::make_unique<AppHolders>(isDarkMode)), m_splashDelay(splashDelay),
      m_exit(std::move(exit)) {
    AuthProvider &auth = m_holders->auth;

    ServiceSetup::install();
    Session::install(SessionAccess{
        .current = [&auth] { return auth.authResponse; },
        .storedAccessToken = [&auth] { return auth.checkUserAccessToken(); },
        .signOut = [this](SignOutCause cause) { signOut(cause); },
    });
    // A refused session shows the splash over the screens; after a sign-out the account pages
    // are already on their way.
    m_refusals = new SessionRefusals(
        [this, &auth] {
            if (!auth.isAuthenticated) return;
            if (Navigator *routes = navigator())
                routes->push(new SplashScreen(auth, m_splashDelay));
        },
        this);

    m_app = new MyApp(window, *m_holders); // owned by the window
    connect(m_app->navigator(), &Navigator::exitRequested, this, &AppRoot::exitProgram);

    connect(&auth, &AuthProvider::signedIn, this, &AppRoot::showChecker);
    connect(&auth, &AuthProvider::signOutRequested, this, &AppRoot::signOut);
    // Copies that waited for the service go out as soon as it answers anything.
    RequestPipeline::setAnswerListener([this] {
        if (m_session && m_session->hasBegun()) m_session->outbox().flushSoon();
    });
    RequestPipeline::setConnectivityCheck(Connectivity::hasConnection);
}

AppRoot::~AppRoot() {
    // The frame goes before the session it shows, and the session before the holders it was
    // handed. A session that ends with the program keeps its waiting copies on disk.
    delete m_app.data();
    // The one in use, and one a sign-out has ended that the event loop has not deleted yet.
    qDeleteAll(findChildren<UserSession *>(Qt::FindDirectChildrenOnly));
    RequestPipeline::setAnswerListener({});
    RequestPipeline::setConnectivityCheck({});
    Session::install({});
}

void AppRoot::listenForSecondStarts(SingleInstance &instance) {
    QObject::connect(
        &instance, &SingleInstance::argumentsReceived, [](const QStringList &received) {
            qCInfo(lcApp).noquote()
                << "second instance started with"
                << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(received))
                                         .toJson(QJsonDocument::Compact));
            WindowManager::instance().bringToFront();
        });
}

void AppRoot::start() {
    // The root answers the close button, with a main frame or without.
    WindowManager::instance().setPreventClose(true);
    connect(&WindowManager::instance(), &WindowManager::closeRequested, this,
            &AppRoot::onCloseRequested);
    showChecker();
}

void AppRoot::startTray() {
    if (m_trayStarted || !m_app) return;
    m_trayStarted = true;
    startDetached(m_app->initSystemTray(), QStringLiteral("initSystemTray"));
}

UserSession *AppRoot::session() const {
    return m_session;
}

UserSession &AppRoot::beginSession() {
    UserSession &session = prepareSession();
    if (!session.hasBegun()) {
        session.begin();
        if (m_app) m_app->setTrayCapture(&session.trayCapture());
    }
    return session;
}

UserSession &AppRoot::prepareSession() {
    if (m_session) return *m_session;
    UserSession *session = new UserSession(*m_holders, this);
    m_session = session;

    // Prompts of copies taken without the frame (the tray's, and waiting ones delivered later)
    // open over the window.
    const CaptureView overWindow = captureViewOver(m_app, false);
    session->trayCapture().setView(overWindow);

    connect(&session->channel(), &SocketService::reconnected, this,
            [this] { startDetached(reloadFirstPages(), QStringLiteral("reloadFirstPages")); });
    ClipOutbox &outbox = session->outbox();
    connect(&outbox, &ClipOutbox::dropped, this, [](const QString &text) {
        const QString start = text.simplified();
        Utils::showDefaultAlert(
            QStringLiteral("Too many copies were waiting for the connection; this one was not "
                           "kept: \u201C%1\u201D")
                .arg(start.size() > 40 ? start.left(40) + QChar(0x2026) : start));
    });
    connect(&outbox, &ClipOutbox::delivered, this,
            [session, overWindow](const ModelClipDetails &clip, const APIDataResponse &response) {
                ClipCapture::onUploaded(clip, response, &session->clips(), overWindow);
            });
    // Their announcements may have reached nobody: the channel was down, or up but not yet
    // registered at the service. The first pages are asked for once the channel is up.
    connect(&outbox, &ClipOutbox::drained, this, [this, session] {
        SocketIoClient *socket = session->channel().socket();
        if (socket && socket->isConnected())
            startDetached(reloadFirstPages(), QStringLiteral("reloadFirstPages"));
        else
            m_reloadWhenUp = true;
    });
    return *session;
}

void AppRoot::endSession() {
    if (m_app) m_app->setTrayCapture(nullptr);
    if (!m_session) return;
    m_session->end();
    // The routes that showed the session go with the next turn of the event loop; the session
    // goes after them, so none of their last handlers finds it missing.
    m_session.data()->deleteLater();
    m_session = nullptr;
}

MyApp &AppRoot::app() const {
    return *m_app;
}

Navigator *AppRoot::navigator() const {
    return m_app ? m_app->navigator() : nullptr;
}

AuthChecker *AppRoot::checker() const {
    return m_checker;
}

ScreenNavigation *AppRoot::mainFrame() const {
    return m_checker ? m_checker->mainFrame() : nullptr;
}

void AppRoot::showChecker() {
    Navigator *routes = navigator();
    if (!routes) return;
    auto *checker =
        new AuthChecker(m_holders->auth, m_splashDelay,
                        [this](QWidget *parent, std::optional<APIService::FirstPage> firstPage) {
                            UserSession &session = prepareSession();
                            session.adoptFirstPage(std::move(firstPage));
                            return new ScreenNavigation(session, parent);
                        });
    m_checker = checker;
    // A frame made ahead of a confirmation that did not come goes with its session, which never
    // began; the copies that were waiting stay on disk for the next one.
    connect(checker, &AuthChecker::mainFrameDropped, this, [this] {
        if (m_session && !m_session->hasBegun()) endSession();
    });
    // The tray comes once the first checks have settled (after the main frame's first frame, or
    // the splash's when there is no session to confirm), whichever checker they were the last of.
    connect(checker, &AuthChecker::settled, this,
            [this] { QTimer::singleShot(0, this, &AppRoot::startTray); });
    connect(checker, &AuthChecker::mainFrameShown, this, [this] {
        if (!m_session) return;
        beginSession();
        m_session->openChannel();
        if (SocketIoClient *socket = m_session->channel().socket())
            // Copies that went out before the first connection were announced to nobody. After
            // the channel's own handling, so that a reconnection's reload also covers them.
            connect(socket, &SocketIoClient::connected, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    if (m_reloadWhenUp)
                        startDetached(reloadFirstPages(), QStringLiteral("reloadFirstPages"));
                });
            });
    });
    // Whatever was shown (account pages, main frame, dialogs over them) goes.
    routes->resetTo(checker);
}

namespace {
// The fresh first page, followed by what the list had loaded beyond it (later pages the user
// scrolled to), so that the list's own paging carries on where it was.
QList<ClipRef> withFirstPage(const QList<ClipRef> &shown, const QList<ClipRef> &firstPage) {
    QSet<qint64> fresh;
    for (const ClipRef &clip : firstPage)
        fresh.insert(clip->id.value_or(0));
    qsizetype lastOnFirstPage = -1;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (fresh.contains(shown[i]->id.value_or(0))) lastOnFirstPage = i;
    QList<ClipRef> result = firstPage;
    if (lastOnFirstPage < 0) return result;
    for (qsizetype i = lastOnFirstPage + 1; i < shown.size(); ++i)
        if (!fresh.contains(shown[i]->id.value_or(0))) result.append(shown[i]);
    return result;
}
} // namespace

QCoro::Task<> AppRoot::reloadFirstPages() {
    // Clips announced while the channel was down never arrive as events: the first pages are
    // asked for again. What is shown stays until each answer is in.
    m_reloadWhenUp = false;
    QPointer<AppRoot> self = this;
    const quint64 session = m_sessionGeneration;
    const APIDataResponse all = co_await APIService::getClips(0, QString());
    if (!self || session != m_sessionGeneration || !m_session) co_return;
    if (all.isSuccess()) {
        ClipBoardProvider &clips = m_session->clips();
        clips.addAllClips(withFirstPage(clips.allClips(), APIService::clipsOf(all)),
                          QStringLiteral("All"));
    }
    const APIDataResponse favourites = co_await APIService::getFavouritesClips(0, QString());
    if (!self || session != m_sessionGeneration || !m_session) co_return;
    if (favourites.isSuccess()) {
        ClipBoardProvider &clips = m_session->clips();
        clips.addAllClips(withFirstPage(clips.favClips(), APIService::clipsOf(favourites)),
                          QStringLiteral("Fav"));
    }
}

bool AppRoot::signOut(SignOutCause cause) {
    LaunchAtStartup::disable();
    const SessionStore::Removal removal = SessionStore::remove();
    if (!removal.problems.isEmpty()) {
        Failure::handle(QStringLiteral("AppRoot::signOut"),
                        removal.problems.join(QStringLiteral("; ")), Failure::Notice::None);
        Utils::showDefaultAlert(removal.ended ? AuthProvider::signOutLeftACopy
                                              : AuthProvider::signOutNotCompleted);
    }
    // The user may try again; a session the service has ended goes from the screens anyway.
    if (!removal.ended && cause == SignOutCause::UserRequest) return false;

    qCInfo(lcApp) << "signed out, cause" << int(cause);
    m_holders->auth.endSession(cause);
    // The account pages are light.
    m_holders->theme.resetToLight();
    ++m_sessionGeneration;
    m_reloadWhenUp = false;
    m_refusals->delayedSignOut().stop();
    if (m_session) m_session->clearStores();
    showChecker();
    endSession();
    return true;
}

void AppRoot::onCloseRequested() {
    // With background running, a signed-in user's program keeps going behind the tray: the
    // channel and the clipboard watching go on, and the tray brings the window back. Otherwise,
    // and always without a main frame, closing ends the program.
    if (mainFrame() && PreferenceStore::readSetting(AppSetting::Background)) {
        WindowManager::instance().hide();
        return;
    }
    WindowManager::instance().destroy();
    exitProgram(ProcessExit::Mode::Orderly, 0);
}

void AppRoot::exitProgram(ProcessExit::Mode mode, int status) {
    // Nothing is signed out or disconnected, but settings just changed still reach the disk:
    // an immediate end runs nothing after this.
    if (mode == ProcessExit::Mode::Immediate) {
        PreferenceStore::flush();
        LocalDatabaseServices::storeWaitingChanges();
    }
    if (m_exit) m_exit(mode, status);
}
