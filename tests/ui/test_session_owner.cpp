// The composition root as the one owner of the session: however a session ends, the real-time
// channel is closed, the clip stores are empty and the account pages are shown; moving between
// sections never reconnects; closing and second starts reach the window they should.
#include "account_host.h"
#include "core/desktop_toast.h"
#include "core/process_exit.h"

#include "data/providers/clip_board_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "entry/my_app.h"
#include "flows/session_refusals.h"
#include "flows/user_session.h"
#include "platform/launch_at_startup.h"
#include "platform/single_instance.h"
#include "platform/system_tray.h"
#include "screens/auth/account_request.h"
#include "screens/home/clips/clip_list_page.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/settings/screen_settings_menu.h"
#include "platform/window_manager.h"
#include "services/api_service.h"
#include "services/preference_store.h"
#include "services/request_pipeline.h"
#include "services/socket_service.h"
#include "support/run_task.h"
#include "utils/styles.h"
#include "widgets/custom_dialog.h"
#include "widgets/menu_rows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>

namespace {
class SessionOwnerTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(host.start(splashDelayMs())); }

    // How long the root's splash screens wait before the account pages.
    virtual int splashDelayMs() const { return 30; }
    AuthProvider &auth() const { return host.root->holders().auth; }

    // A stored session confirmed by the service: the main frame with its channel registered and
    // a listed clip opened in the editor.
    ScreenNavigation *signedInFrame() {
        const Json seeded = host.seed(Json{{"generateClips", 3}}, true);
        // Needed before the first openConnections() below, because the count query is built from
        // this id.
        userId = seeded["user"]["id"].get<qint64>();
        host.storeSession(seeded);
        host.startChecker();
        auto *frame = qobject_cast<ScreenNavigation *>(host.waitForMainFrame());
        EXPECT_TRUE(frame);
        // The count comes from the service, so this waits until the channel is known there and not
        // merely created on the client.
        EXPECT_TRUE(QTest::qWaitFor([&] { return openConnections() == 1; }, 10000));
        signedInSession = host.root->session();
        EXPECT_TRUE(signedInSession);
        // EXPECT_TRUE lets the helper run on, and a fatal assertion cannot be used in a function
        // that returns a value. This return keeps the lines below from dereferencing a null
        // session.
        if (!signedInSession) return frame;
        ClipBoardProvider &clips = signedInSession->clips();
        EXPECT_TRUE(QTest::qWaitFor([&] { return clips.allClips().size() == 3; }, 10000));
        // If the wait above timed out the list may still be empty, and front() must not be called
        // on an empty list.
        if (!clips.allClips().isEmpty())
            signedInSession->editor().setClip(clips.allClips().front());
        return frame;
    }

    Json connectionCounts() {
        return host.service.dev("GET", QStringLiteral("/dev/sockets/count?userId=%1").arg(userId))
            .content();
    }
    // A missing key gives -1, which matches none of the expected counts, so an incomplete answer
    // cannot pass for zero connections.
    int openConnections() { return connectionCounts().value("open", -1); }
    // Unlike "open", this number does not fall when a channel closes: it tells a connection that
    // was kept from one that was dropped and made again.
    int openedConnections() { return connectionCounts().value("opened", -1); }

    // The fatal assertion leaves only this helper; the calling test carries on even when the fault
    // could not be armed.
    void armUnauthorized(const char *path) {
        const auto armed = host.service.dev("POST", QStringLiteral("/dev/fault"),
                                            Json{{"path", path}, {"kind", "401"}});
        ASSERT_EQ(armed.status, 200) << armed.describe();
    }

    // Signed out, whatever the way: both stores empty, the channel closed at both ends, the
    // clip stores and the editor cleared, and the account pages on screen.
    void expectSignedOutOnTheAccountPages() {
        EXPECT_TRUE(host.waitForPager()) << "the account pages are shown";
        EXPECT_FALSE(auth().isAuthenticated);
        EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
        EXPECT_FALSE(PreferenceStore::get(QStringLiteral("accessToken")).has_value());
        EXPECT_FALSE(PreferenceStore::get(QStringLiteral("is_authenticated")).has_value());
        // The channel closes at once; the session object follows its screens.
        if (signedInSession) EXPECT_EQ(signedInSession->channel().socket(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openConnections() == 0; }, 10000));
        // The session's clip lists and editor end with it.
        EXPECT_FALSE(host.root->session());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !signedInSession; }));
        EXPECT_FALSE(host.root->mainFrame());
    }

    AccountHost host;
    QPointer<UserSession> signedInSession;
    qint64 userId = 0;
};

// A splash that lasts long enough for the window to be hidden while it shows.
class SessionOwnerSlowSplashTest : public SessionOwnerTest {
  protected:
    int splashDelayMs() const override { return 200; }
};
} // namespace

TEST_F(SessionOwnerTest, TheSignOutConfirmationEndsOnTheAccountPages) {
    ASSERT_TRUE(signedInFrame());
    ScreenNavigation *frame = host.root->mainFrame();
    ASSERT_TRUE(frame);
    // In the dark theme: the account pages come back light, and no theme choice stays stored.
    ThemeProvider &theme = host.root->holders().theme;
    theme.toggleThemeMode();
    ASSERT_TRUE(theme.isDark());
    // Started at login: a sign-out turns that off.
    LaunchAtStartup::setup(QStringLiteral("Relavo"), QStringLiteral("/opt/relavo/Relavo"));
    LaunchAtStartup::enable();
    ASSERT_TRUE(LaunchAtStartup::isEnabled());
    QSignalSpy signedOut(&auth(), &AuthProvider::signedOut);
    // Settings, then its sign-out row.
    QTest::mouseClick(frame->navigationEntry(2), Qt::LeftButton);
    ScreenSettingsMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<ScreenSettingsMenu *>(frame->middleContent());
        return menu && menu->isVisible();
    }));
    menu->logoutRow()->activate();
    CustomDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = qobject_cast<CustomDialog *>(host.navigator->top());
        return dialog != nullptr;
    }));
    QAbstractButton *confirm = nullptr;
    for (auto *button : dialog->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("Sign Out")) confirm = button;
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    expectSignedOutOnTheAccountPages();
    ASSERT_EQ(signedOut.count(), 1);
    EXPECT_EQ(signedOut[0][0].value<SignOutCause>(), SignOutCause::UserRequest);
    EXPECT_FALSE(theme.isDark());
    EXPECT_FALSE(Styles::isDarkThemeInForce());
    EXPECT_FALSE(PreferenceStore::get(QStringLiteral("isDarkMode")).has_value());
    EXPECT_FALSE(LaunchAtStartup::isEnabled());
}

TEST_F(SessionOwnerTest, AnUnauthorisedAnswerWhoseReactionIsSignOutEndsOnTheAccountPages) {
    ASSERT_TRUE(signedInFrame());
    // Armed only after signedInFrame(), whose own loading of the clips has to succeed first.
    armUnauthorized("/api/Clip/Select/List");
    runTask(APIService::getClips(0, QString()));
    expectSignedOutOnTheAccountPages();
}

TEST_F(SessionOwnerTest, TheDelayedSignOutEndsOnTheAccountPages) {
    ASSERT_TRUE(signedInFrame());
    armUnauthorized("/api/Clip/Insert");
    ModelClipDetails clip;
    clip.content = QStringLiteral("refused upload");
    runTask(APIService::clipController(clip, QStringLiteral("add")));
    QTimer &timer = host.root->refusals().delayedSignOut();
    ASSERT_TRUE(timer.isActive());
    EXPECT_TRUE(auth().isAuthenticated) << "not before the delay";
    timer.start(1); // the five seconds, shortened
    expectSignedOutOnTheAccountPages();
}

// The first page of the list the main frame opens on travels beside the start's checks instead
// of after them, and the list shows it without asking again.
TEST_F(SessionOwnerTest, TheFirstPagesGoOutBesideTheChecksAndAreNotAskedForAgain) {
    ASSERT_TRUE(signedInFrame());
    const Json requests = host.service.dev("GET", QStringLiteral("/dev/requests")).content();
    int firstPage = -1, tokenCheck = -1;
    for (int i = 0; i < int(requests.size()); ++i) {
        const std::string path = requests[i].value("path", "");
        if (path == "/api/Clip/Select/List" && firstPage < 0) firstPage = i;
        if (path == "/api/Auth/Verification" && tokenCheck < 0) tokenCheck = i;
    }
    ASSERT_GE(firstPage, 0);
    ASSERT_GE(tokenCheck, 0);
    EXPECT_LT(firstPage, tokenCheck) << "the first page waited for the token check";
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Select/List")), 1);
    // The favourites, not on the first frame, are asked for when first shown, and once.
    host.root->mainFrame()->selectEntry(1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ClipListPage *list = host.root->mainFrame()->clipSection()->currentList();
        return list && list->body() != ClipListPage::Body::Loading;
    }));
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Select/Favorite")), 1);
}

// A first page still on its way when the list is shown is waited for, not asked for again.
TEST_F(SessionOwnerTest, AFirstPageStillOnItsWayIsWaitedFor) {
    const Json seeded = host.seed(Json{{"generateClips", 2}}, true);
    host.storeSession(seeded);
    ASSERT_EQ(host.service
                  .dev("POST", QStringLiteral("/dev/fault"),
                       Json{{"path", "/api/Clip/Select/List"}, {"kind", "delay"}, {"delayMs", 400}})
                  .status,
              200);
    host.startChecker();
    ASSERT_TRUE(host.waitForMainFrame());
    ClipBoardProvider &clips = host.root->session()->clips();
    EXPECT_TRUE(QTest::qWaitFor([&] { return clips.allClips().size() == 2; }, 10000));
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Select/List")), 1);
}

TEST_F(SessionOwnerTest, ARefusedTokenAtStartEndsOnTheAccountPages) {
    const Json seeded = host.seed(Json::object(), true);
    userId = seeded["user"]["id"].get<qint64>();
    host.storeSession(seeded);
    armUnauthorized("/api/Auth/Verification");
    QSignalSpy signedOut(&auth(), &AuthProvider::signedOut);
    host.startChecker();
    expectSignedOutOnTheAccountPages();
    // The first page went out beside the checks and was dropped, quietly.
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Select/List")), 1);
    EXPECT_EQ(signedOut.count(), 1);
    EXPECT_EQ(openedConnections(), 0) << "no channel for a refused session";
}

TEST_F(SessionOwnerTest, LeavingTheSettingsAndComingBackKeepsTheOneConnection) {
    ScreenNavigation *frame = signedInFrame();
    ASSERT_TRUE(frame);
    SocketIoClient *socket = host.session().channel().socket();
    for (int round = 0; round < 3; ++round) {
        frame->selectEntry(2);
        frame->selectEntry(round % 2);
        QCoreApplication::processEvents();
    }
    // A new connection would have replaced the socket and registered once more.
    EXPECT_EQ(host.session().channel().socket(), socket);
    EXPECT_EQ(openedConnections(), 1);
    EXPECT_EQ(openConnections(), 1);
}

TEST_F(SessionOwnerTest, ClosingTheWindowBeforeAnyMainFrameEndsTheProgram) {
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    emit WindowManager::instance().closeRequested();
    ASSERT_EQ(host.exits.size(), 1u);
    EXPECT_EQ(host.exits[0], std::make_pair(ProcessExit::Mode::Orderly, 0));
}

TEST_F(SessionOwnerSlowSplashTest, TheSplashLeadsOnToTheAccountPagesWhileTheWindowIsHidden) {
    host.window->hide();
    AuthChecker *checker = host.startChecker();
    ASSERT_TRUE(checker && checker->splashScreen());
    QSignalSpy ended(&checker->splashScreen()->timer(), &QTimer::timeout);
    ASSERT_TRUE(ended.wait(5000));
    host.window->show();
    EXPECT_TRUE(host.waitForPager());
}

TEST_F(SessionOwnerTest, AStoredSessionThatCannotBeRestoredIsNotCheckedFurther) {
    host.storeSession(host.seed(Json::object(), true));
    // The row session is gone and the preference copy cannot be read back.
    LocalDatabaseServices::deleteAuthValue();
    PreferenceStore::set(QStringLiteral("name"), QStringLiteral("not a stored value"));
    host.startChecker();
    EXPECT_TRUE(host.waitForPager());
    EXPECT_FALSE(auth().isAuthenticated);
    // The token check closes the chain of checks; the account pages check for updates anyway.
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Auth/Verification")), 0);
}

TEST_F(SessionOwnerTest, TheTraysCloseWritesPendingPreferencesFirst) {
    host.startChecker();
    MyApp &app = host.root->app();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.systemTray()->contextMenu() != nullptr; }));
    PreferenceStore::set(QStringLiteral("isSound"), QStringLiteral("1"));
    QAction *close = nullptr;
    for (QAction *action : app.systemTray()->contextMenu()->actions())
        if (action->text() == QStringLiteral("Close")) close = action;
    ASSERT_TRUE(close);
    close->trigger();
    ASSERT_EQ(host.exits.size(), 1u);
    EXPECT_EQ(host.exits[0], std::make_pair(ProcessExit::Mode::Immediate, 0));
    // What another process finds on the disk.
    QSettings onDisk(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Relavo"),
                     QStringLiteral("Relavo"));
    EXPECT_EQ(onDisk.value(QStringLiteral("isSound")).toString(), QStringLiteral("1"));
}

// The tray's "Paste New Clip" adds for the signed-in user, and only while one is.
TEST_F(SessionOwnerTest, TheTraysPasteNewClipUploadsOnlyWithinASession) {
    ASSERT_TRUE(signedInFrame());
    MyApp &app = host.root->app();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted from the tray"));
    runTask(app._getCopiedText());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return host.requestCount(QStringLiteral("/api/Clip/Insert")) == 1; }, 10000));

    auth().signOut();
    expectSignedOutOnTheAccountPages();
    DesktopToast::queue().clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted while signed out"));
    runTask(app._getCopiedText());
    const QList<Toast> told =
        DesktopToast::queue().shownHistory() + DesktopToast::queue().pending();
    EXPECT_TRUE(std::any_of(told.cbegin(), told.cend(), [](const Toast &toast) {
        return toast.message == QStringLiteral("Sign in to add clips");
    }));
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Insert")), 1);
}

TEST_F(SessionOwnerTest, ASecondStartBringsTheHiddenWindowBack) {
    WindowManager &windows = WindowManager::instance();
    windows.ensureInitialized();
    windows.show();
    // Minimised first and hidden afterwards, so the second start has two states to undo; the last
    // two expectations check one each.
    windows.window()->showMinimized();
    windows.hide();
    ASSERT_FALSE(windows.isVisible());

    // The process id keeps test runs going on at the same time from taking each other for the
    // first instance.
    const QString name =
        QStringLiteral("relavo-second-start-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    ASSERT_TRUE(first.ensureSingleInstance({}));
    // The listener has to be in place before the second instance announces itself, or nothing
    // would bring the window back.
    AppRoot::listenForSecondStarts(first);
    SingleInstance second(name);
    // False means that another instance already holds the name, here the first one.
    EXPECT_FALSE(second.ensureSingleInstance({QStringLiteral("--again")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.isVisible(); }, 10000));
    EXPECT_FALSE(windows.window()->windowState() & Qt::WindowMinimized);
}

TEST_F(SessionOwnerTest, ASignInThatCannotBeStoredIsReportedAndShown) {
    const Json seeded = host.seed(Json::object(), true);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    // The local database goes away between the answer and the storing of the session.
    LocalDatabaseServices::closeDatabase();
    QSignalSpy signedIn(&auth(), &AuthProvider::signedIn);
    runTask(
        auth().CallSingInApi(accountRequest(qs(seeded["user"]["email"]), qs(seeded["password"]))));
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("the local database is not open")))
        << AccountHost::toasts().join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !host.service.dev("GET", "/dev/exceptions").content().empty();
    })) << "the fault is reported";
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_TRUE(qobject_cast<SwipeablePageView *>(host.navigator->top())) << "still signing in";
}
