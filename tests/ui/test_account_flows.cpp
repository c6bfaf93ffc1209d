// The account pages end to end against the stand-in service: start-up with and without a stored
// session, sign-up with the mailed code, password reset, an unverified sign-in, the device-limit
// sheet, and a critical update.
#include "account_host.h"
#include "entry/my_app.h"
#include "models/service_texts.h"
#include "platform/system_tray.h"
#include "services/preference_store.h"
#include "services/request_pipeline.h"

#include "screens/auth/screen_login.h"
#include "screens/auth/screen_password_update.h"
#include "screens/auth/screen_reset_password.h"
#include "screens/auth/screen_sign_up.h"
#include "screens/auth/screen_verify_email.h"
#include "screens/home/settings/devices/screen_devices_view.h"
#include "screens/home/settings/devices/screen_inactive_device.h"
#include "screens/home/settings/devices/widget_device_tile.h"
#include "utils/text_animator.h"
#include "widgets/busy_button.h"
#include "widgets/lottie_view.h"
#include "widgets/text_form_field.h"
#include "widgets/update_prompt.h"

#include "widgets/first_paint.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// Looks through all descendants and skips hidden buttons, so a label that also occurs on a
// concealed part does not match. Visibility is judged relative to the root, and the result is null
// when nothing matches.
QPushButton *buttonIn(QWidget *root, const QString &text) {
    for (auto *button : root->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisibleTo(root)) return button;
    return nullptr;
}

// Sends real key events instead of setting the text. It also leaves the focus in the field, which
// the sign-up test needs because its next Tab goes to whatever widget has the focus.
void type(WidgetTextFormField *field, const QString &text) {
    field->controller()->setFocus();
    QTest::keyClicks(field->controller(), text);
}

// Whether this process has read a font yet: the first measurement of text maps fontconfig's
// caches (in a fontconfig folder) and the font's file.
bool anyFontRead() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return true;
    const QByteArray mapped = maps.readAll();
    return mapped.contains(".ttf") || mapped.contains("/fontconfig/");
}

// Signs in on page 0 and waits for the main frame.
QWidget *signIn(AccountHost &host, const QString &email, const QString &password) {
    // The pager must already exist: waitForPage looks up the current pager once, before it starts
    // to wait.
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    if (!login) return nullptr;
    // setText replaces what an earlier attempt left in the field, where typed keys would be added
    // to it.
    login->emailField()->controller()->setText(email);
    login->passwordField()->controller()->setText(password);
    QTest::keyClick(login->passwordField()->controller(), Qt::Key_Return);
    // Null if the main frame has not appeared within the default ten seconds, so callers can
    // assert on the result.
    return host.waitForMainFrame();
}
} // namespace

// The program's first frame is the splash's: it shows pictures only, so that the window comes
// up while the fonts are still loading beside it. The tag line is typed into it afterwards.
TEST(AccountStartTest, TheSplashsFirstFrameReadsNoFontAndItsTagLineFollows) {
    AccountHost host;
    ASSERT_TRUE(host.start(SplashScreen::delayMs));
    ASSERT_FALSE(anyFontRead()) << "the test's own window read a font";
    host.root->start();
    auto *splash = host.root->checker()->splashScreen();
    ASSERT_TRUE(splash);
    std::optional<bool> fontReadByFirstFrame;
    afterFirstPaint(splash, [&] { fontReadByFirstFrame = anyFontRead(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fontReadByFirstFrame.has_value(); }));
    EXPECT_FALSE(*fontReadByFirstFrame);
    auto *wordmark = splash->findChild<QLabel *>(QStringLiteral("wordmark"));
    ASSERT_TRUE(wordmark);
    EXPECT_FALSE(wordmark->pixmap().isNull());
    EXPECT_EQ(wordmark->accessibleName(), QStringLiteral("RELAVO"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return splash->tagLine() != nullptr; }));
    EXPECT_TRUE(splash->tagLine()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash->tagLine()->shownText().isEmpty(); }));
    EXPECT_TRUE(anyFontRead());
}

TEST(AccountStartTest, FirstStartShowsTheSplashForFourSecondsThenSlidesThePagerUp) {
    AccountHost host;
    ASSERT_TRUE(host.start(SplashScreen::delayMs));
    AuthChecker *checker = host.startChecker();
    SplashScreen *splash = checker->splashScreen();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->timer().interval(), 4000);
    EXPECT_TRUE(splash->timer().isActive());
    // The loading animation is not read for the first frames, only once the wait can be seen.
    EXPECT_FALSE(splash->loading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash->loading() != nullptr; }, 2000));
    EXPECT_TRUE(splash->loading()->isLoaded());
    EXPECT_TRUE(splash->loading()->isVisible());
    EXPECT_EQ(splash->tagLine()->fullText(),
              QStringLiteral("Copy stuff between your phone and PC Blazing Fast"));
    // No session: nothing holds the pager back, but it waits for the four seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->isSettled(); }, 10000));
    EXPECT_FALSE(splash->isHeld());
    EXPECT_EQ(host.navigator->depth(), 1);

    splash->onDelayEnded();
    SwipeablePageView *pager = host.waitForPager(1000);
    ASSERT_TRUE(pager);
    EXPECT_EQ(host.navigator->depth(), 2);
    EXPECT_EQ(host.navigator->routeAt(0), checker);
    // The splash is never shown again: it does not stay beneath the pages.
    EXPECT_TRUE(QTest::qWaitFor([&] { return checker->splashScreen() == nullptr; }));
    // It slides up from below and settles in place.
    EXPECT_GT(pager->y(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pager->y() == 0; }, 3000));
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    ASSERT_TRUE(login);
    EXPECT_TRUE(QTest::qWaitFor([&] { return login->emailField()->controller()->hasFocus(); }));
}

TEST(AccountStartTest, ConfirmedStoredSessionOpensTheMainFrameWithoutThePager) {
    AccountHost host;
    ASSERT_TRUE(host.start(SplashScreen::delayMs));
    host.storeSession(host.seed(Json::object(), true));
    AuthChecker *checker = host.startChecker();
    // The splash holds the pager back while the stored session is checked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return checker->splashScreen() && checker->splashScreen()->isHeld(); }));
    checker->splashScreen()->onDelayEnded();
    QWidget *frame = host.waitForMainFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(qobject_cast<ScreenNavigation *>(frame));
    EXPECT_TRUE(checker->tokenVerified);
    EXPECT_TRUE(host.root->holders().auth.isAuthenticated);
    QTest::qWait(0);
    EXPECT_EQ(host.navigator->depth(), 1);
    EXPECT_FALSE(SwipeablePageView::current() &&
                 SwipeablePageView::current()->window() == host.window.get());
}

// A restored session's main frame is made while the checks are out: hidden, with a session
// that takes no copy, until the token is confirmed; dropped with its session when it is not.
TEST(AccountStartTest, TheMainFrameIsMadeDuringTheChecksAndShownOnlyOnceTheTokenHolds) {
    struct Case {
        const char *name;
        const char *answer; // what the slow token check turns into
        bool confirmed;
    };
    for (const Case &c : {Case{"confirmed", "delay", true}, Case{"failed", "html500", false}}) {
        SCOPED_TRACE(c.name);
        AccountHost host;
        ASSERT_TRUE(host.start(SplashScreen::delayMs));
        host.storeSession(host.seed(Json::object(), true));
        PreferenceStore::set(QStringLiteral("isAutoCopy"), QStringLiteral("1"));
        ASSERT_EQ(
            host.service
                .dev("POST", "/dev/fault",
                     Json{{"path", "/api/Version/Update"}, {"kind", "delay"}, {"delayMs", 700}})
                .status,
            200);
        Json tokenFault{{"path", "/api/Auth/Verification"}, {"kind", c.answer}};
        if (c.confirmed) tokenFault["delayMs"] = 300;
        ASSERT_EQ(host.service.dev("POST", "/dev/fault", tokenFault).status, 200);
        AuthChecker *checker = host.startChecker();
        const auto madeFrame = [&] { return checker->findChild<ScreenNavigation *>(); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return madeFrame() != nullptr; }));
        EXPECT_FALSE(madeFrame()->isVisible());
        EXPECT_FALSE(checker->mainFrame());
        ASSERT_TRUE(host.root->session());
        EXPECT_FALSE(host.root->session()->hasBegun());
        // A copy made before the session is confirmed is not taken for it.
        QGuiApplication::clipboard()->setText(QStringLiteral("copied during the checks"));
        QCoreApplication::processEvents();
        EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Insert")), 0);

        ASSERT_TRUE(QTest::qWaitFor([&] { return checker->isSettled(); }, 10000));
        if (c.confirmed) {
            ASSERT_TRUE(checker->mainFrame());
            EXPECT_TRUE(checker->mainFrame()->isVisible());
            EXPECT_TRUE(host.root->session()->hasBegun());
        } else {
            EXPECT_FALSE(madeFrame());
            EXPECT_FALSE(host.root->session());
            ASSERT_TRUE(host.waitForPager());
        }
        EXPECT_EQ(host.requestCount(QStringLiteral("/api/Clip/Insert")), 0);
    }
}

// The token check does not wait for the update check's answer to go out, but what it answers is
// acted on only after the update check's answer: not at all when that one cannot be read.
TEST(AccountStartTest, TheTokenCheckGoesOutBesideTheUpdateCheckAndIsActedOnAfterIt) {
    struct Case {
        const char *name;
        Json updateFault;
        const char *tokenAnswer; // what the token check turns into, if anything
        bool reachesTheMainFrame;
    };
    const Case cases[] = {
        {"slow update check", Json{{"kind", "delay"}, {"delayMs", 3000}}, nullptr, true},
        {"unreadable update check, refused token",
         Json{{"kind", "raw"},
              {"httpStatus", 200},
              {"contentType", "application/json"},
              {"body", R"({"status":"Success","message":"","content":"not an object"})"}},
         "401", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccountHost host;
        ASSERT_TRUE(host.start(SplashScreen::delayMs));
        host.storeSession(host.seed(Json::object(), true));
        Json updateFault = c.updateFault;
        updateFault["path"] = "/api/Version/Update";
        ASSERT_EQ(host.service.dev("POST", "/dev/fault", updateFault).status, 200);
        if (c.tokenAnswer)
            ASSERT_EQ(host.service
                          .dev("POST", "/dev/fault",
                               Json{{"path", "/api/Auth/Verification"}, {"kind", c.tokenAnswer}})
                          .status,
                      200);
        QSignalSpy signedOut(&host.root->holders().auth, &AuthProvider::signedOut);
        AuthChecker *checker = host.startChecker();
        // Well within the update check's delay.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return host.requestCount(QStringLiteral("/api/Auth/Verification")) == 1; },
            1500));
        if (c.reachesTheMainFrame) {
            // The update check is still held by the service: nothing is decided yet.
            EXPECT_FALSE(checker->isSettled());
            EXPECT_FALSE(checker->tokenVerified);
            EXPECT_TRUE(QTest::qWaitFor([&] { return checker->mainFrame() != nullptr; }, 10000));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return checker->isSettled(); }, 10000));
            // Its refusal went unread: no sign-out, no alert.
            QTest::qWait(0);
            EXPECT_EQ(signedOut.count(), 0);
            EXPECT_FALSE(checker->tokenVerified);
            EXPECT_FALSE(checker->mainFrame());
            for (const Toast &toast : DesktopToast::queue().shownHistory())
                EXPECT_NE(toast.message, RequestPipeline::unauthorizedText);
        }
        EXPECT_EQ(host.requestCount(QStringLiteral("/api/Auth/Verification")), 1);
    }
}

// What the window shows at rest, signed out (the account pages over the splash) and signed in
// (the main frame), carries no style sheet: one would take every widget under it through Qt's
// style sheet engine, whose code and caches then stay in memory.
TEST(AccountStartTest, TheScreensShownAtRestCarryNoStyleSheet) {
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        AccountHost host;
        ASSERT_TRUE(host.start(signedIn ? SplashScreen::delayMs : 30));
        if (signedIn) host.storeSession(host.seed(Json::object(), true));
        host.startChecker();
        if (signedIn) {
            ASSERT_TRUE(host.waitForMainFrame());
        } else {
            ASSERT_TRUE(host.waitForPager());
            ASSERT_TRUE(host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage));
        }
        DesktopToast::queue().post({QStringLiteral("A toast over the screen"), ToastKind::Success});
        QCoreApplication::processEvents();
        for (QWidget *widget : host.window->findChildren<QWidget *>())
            EXPECT_TRUE(widget->styleSheet().isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

TEST(AccountStartTest, CriticalUpdateSignsOutAndShowsThePromptOverTheAccountPages) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    host.storeSession(host.seed(Json::object(), true));
    ASSERT_EQ(host.service.dev("PUT", "/dev/version", Json{{"updateType", "Critical"}}).status,
              200);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    EXPECT_FALSE(host.root->holders().auth.isAuthenticated);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<UpdatePrompt *>(host.navigator->top()); }));
    EXPECT_TRUE(qobject_cast<UpdatePrompt *>(host.navigator->top())->isCritical());
    // Under the prompt: the pager over a fresh checker, which never reached the main frame.
    auto *checker = qobject_cast<AuthChecker *>(host.navigator->routeAt(0));
    ASSERT_TRUE(checker);
    EXPECT_FALSE(checker->mainFrame());
}

// The tray comes after the first checks, whichever way they end: with the main frame, with the
// account pages, or with a critical update that replaced the checker before it settled.
TEST(AccountStartTest, TheTrayStartsOnceTheFirstChecksHaveSettled) {
    for (const char *updateType : {"", "Critical"}) {
        SCOPED_TRACE(updateType);
        AccountHost host;
        ASSERT_TRUE(host.start());
        host.storeSession(host.seed(Json::object(), true));
        if (*updateType)
            ASSERT_EQ(
                host.service.dev("PUT", "/dev/version", Json{{"updateType", updateType}}).status,
                200);
        host.root->start(); // the tray is not started by hand here
        EXPECT_FALSE(host.root->app().systemTray()->contextMenu());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return host.root->app().systemTray()->contextMenu() != nullptr; }, 10000));
        EXPECT_EQ(host.root->app().systemTray()->contextMenu()->actions().size(), 4);
    }
}

// With an update on offer and no session, the start-up check and the account pages' own check
// both find it: one prompt shows.
TEST(AccountStartTest, AnUpdateOnOfferWithoutASessionShowsOnePrompt) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    ASSERT_EQ(host.service.dev("PUT", "/dev/version", Json{{"updateType", "Patch"}}).status, 200);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    // Searches the whole route stack, since a second prompt could lie beneath the first. Each
    // comparison adds 0 or 1: checker, pager and prompt give 0 + 0 + 1 = 1.
    const auto prompts = [&] {
        int count = 0;
        for (int i = 0; i < host.navigator->depth(); ++i)
            count += qobject_cast<UpdatePrompt *>(host.navigator->routeAt(i)) != nullptr;
        return count;
    };
    // Waits until both checks have reached the service, because counting after the first alone
    // would pass without testing anything. A failed count is -1, which simply keeps the wait
    // going.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return host.requestCount(QStringLiteral("/api/Version/Update")) >= 2 && prompts() > 0;
    }));
    // Runs work that is already posted, so a second prompt queued by now is included in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), 1);
}

TEST(AccountFlowTest, SignUpVerifyWithTheMailedCodeThenSignInReachesTheMainFrame) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    ASSERT_TRUE(login);
    QTest::mouseClick(buttonIn(login, QStringLiteral("Register now")), Qt::LeftButton);

    auto *signUp = host.waitForPage<ScreenSignUp>(SwipeablePageView::SignUpPage);
    ASSERT_TRUE(signUp);
    EXPECT_TRUE(signUp->nameField()->controller()->hasFocus());
    const QString email = QStringLiteral("new.user@relavo.test");
    const QString password = QStringLiteral("Secret-123");
    // Tab walks the fields in order.
    type(signUp->nameField(), QStringLiteral("New User"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(signUp->emailField()->controller()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), email);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), password);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), password);
    ASSERT_TRUE(signUp->confirmField()->controller()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    auto *verify = host.waitForPage<ScreenVerifyEmail>(SwipeablePageView::VerifyThenLoginPage);
    ASSERT_TRUE(verify);
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Registered Successfully!")));
    EXPECT_FALSE(verify->continuesToNewPassword());
    EXPECT_EQ(verify->message()->text(), QStringLiteral("We sent a verification code to ") + email +
                                             QStringLiteral(". Check your inbox!"));
    EXPECT_EQ(verify->getMode(), 0);
    // The mailed code, pasted into the first box, fills all four.
    QApplication::clipboard()->setText(host.mailedCode(email, 0));
    EXPECT_TRUE(verify->box(0)->hasFocus());
    QTest::keySequence(verify->box(0), QKeySequence::Paste);
    EXPECT_EQ(verify->GetFourDigits(), host.mailedCode(email, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    ASSERT_TRUE(host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage));
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Verified Successfully!")));
    QWidget *frame = signIn(host, email, password);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(host.root->holders().auth.isAuthenticated);
    // The account pages gave way to the fresh checker, the only route left.
    EXPECT_EQ(host.navigator->depth(), 1);
}

TEST(AccountFlowTest, PasswordResetEndToEnd) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    const Json seeded = host.seed(Json{{"email", "reset@relavo.test"}}, true);
    const QString email = qs(seeded["user"]["email"]);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    ASSERT_TRUE(login);
    QTest::mouseClick(buttonIn(login, QStringLiteral("Forgot Password?")), Qt::LeftButton);

    auto *reset = host.waitForPage<ScreenResetPassword>(SwipeablePageView::ResetPasswordPage);
    ASSERT_TRUE(reset);
    type(reset->emailField(), email);
    QTest::keyClick(reset->emailField()->controller(), Qt::Key_Return);
    EXPECT_TRUE(reset->isBusy());

    auto *verify =
        host.waitForPage<ScreenVerifyEmail>(SwipeablePageView::VerifyThenNewPasswordPage);
    ASSERT_TRUE(verify);
    EXPECT_EQ(SwipeablePageView::modeText(), QStringLiteral("ScreenResetPassword"));
    EXPECT_EQ(verify->getMode(), 1);
    // The operation's own notice comes first; the page's follow-up falls in the same alert.
    EXPECT_TRUE(
        AccountHost::waitForToast(QStringLiteral("Verification code was sent successfully!")));
    const QString code = host.mailedCode(email, 1);
    // Typed digit by digit: the focus moves along the boxes by itself.
    verify->box(0)->setFocus();
    for (const QChar digit : code)
        QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
    EXPECT_EQ(verify->GetFourDigits(), code);
    EXPECT_TRUE(verify->box(3)->hasFocus());
    QTest::mouseClick(verify->submitButton(), Qt::LeftButton);

    auto *update = host.waitForPage<ScreenPasswordUpdate>(SwipeablePageView::NewPasswordPage);
    ASSERT_TRUE(update);
    EXPECT_EQ(host.root->holders().auth.verCode, code);
    const ChangePasswordRequest request = [&] {
        update->passwordField()->controller()->setText(QStringLiteral("Brand-new-9"));
        return update->fillObject();
    }();
    EXPECT_EQ(request.userEmail, email);
    EXPECT_EQ(request.email, email);
    EXPECT_EQ(request.verificationCode, code);
    QTest::keyClick(update->passwordField()->controller(), Qt::Key_Return);

    ASSERT_TRUE(host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage));
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Password Reset Successfully!")));
    // The overlay is gone; only the checker and the pager remain.
    EXPECT_EQ(host.navigator->depth(), 2);
    EXPECT_TRUE(signIn(host, email, QStringLiteral("Brand-new-9")));
}

TEST(AccountFlowTest, UnverifiedSignInLandsOnTheVerificationPageWithTheTypedAddress) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    // The account is unverified and linked to no device, so sign-in is turned away for the missing
    // verification.
    host.seed(Json{{"email", "late@relavo.test"}, {"verified", false}}, false);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    ASSERT_TRUE(login);
    login->emailField()->controller()->setText(QStringLiteral("late@relavo.test"));
    login->passwordField()->controller()->setText(QStringLiteral("Password123"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    // Both are checked before any wait: while the request is pending the button is disabled, so a
    // second click cannot send another.
    EXPECT_TRUE(login->isBusy());
    EXPECT_FALSE(login->loginButton()->isEnabled());

    auto *verify =
        host.waitForPage<ScreenVerifyEmail>(SwipeablePageView::VerifyThenNewPasswordPage);
    ASSERT_TRUE(verify);
    // The address comes from the sign-in form, as the user never typed it on this page.
    EXPECT_EQ(verify->email(), QStringLiteral("late@relavo.test"));
    EXPECT_TRUE(verify->message()->text().contains(QStringLiteral("late@relavo.test")));
    // Mode 0 although the page is the one the reset flow uses, so the code asked for is the one
    // that confirms the account.
    EXPECT_EQ(verify->getMode(), 0);
    EXPECT_TRUE(AccountHost::waitForToast(ServiceTexts::emailNotVerified));
}

TEST(AccountFlowTest, DeviceLimitOpensTheSheetAndUnlinkingThereLetsTheNextSignInThrough) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    // One device is allowed and the phone already takes that place, so this PC would be the second
    // and is refused. The last argument must be false, because true would overwrite the phone with
    // this PC's entry.
    const Json seeded = host.seed(
        Json{{"email", "full@relavo.test"},
             {"limits",
              {{"clipCount", 5}, {"deviceCount", 1}, {"favouriteCount", 1}, {"userGroupCount", 1}}},
             {"device",
              {{"deviceId", "phone-1/*~*/cGhvbmU="},
               {"deviceName", "UGl4ZWwgNw=="},
               {"os", "Android"},
               {"platform", "Mobile"},
               {"relavoVersion", "4.0.1"}}}},
        false);
    const QString email = qs(seeded["user"]["email"]);
    const QString password = qs(seeded["password"]);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    ASSERT_TRUE(login);
    login->emailField()->controller()->setText(email);
    login->passwordField()->controller()->setText(password);
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);

    // The sheet opens as a route over the pager once the refusal arrives, and is recognised by its
    // object name.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return host.navigator->top()->objectName() == QStringLiteral("deviceManagerSheet");
    }));
    EXPECT_TRUE(AccountHost::waitForToast(ServiceTexts::deviceLimit));
    auto *devices = host.navigator->top()->findChild<ScreenDevicesView *>();
    ASSERT_TRUE(devices);
    // The list is fetched from the service, so headings and tiles are read only after loading has
    // ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !devices->isLoading(); }));
    EXPECT_EQ(devices->headings(), QStringList{QStringLiteral("Logged Devices")});
    ASSERT_EQ(devices->tiles().size(), 1);
    EXPECT_EQ(devices->tiles()[0]->titleText(), QStringLiteral("Pixel 7 - Mobile"));
    EXPECT_TRUE(devices->backControl()->isVisible());

    // The click puts the confirmation on top at once, so it is looked up in the new top route
    // without a wait.
    QTest::mouseClick(devices->tiles()[0], Qt::LeftButton);
    auto *confirm = host.navigator->top()->findChild<ScreenInactiveDevice *>();
    ASSERT_TRUE(confirm);
    // Taken before the progress overlay opens. Checker, pager, sheet and dialog make 4, so the
    // wait below ends at 2, when the overlay has gone and both the dialog and the sheet have
    // closed.
    const int depthWithDialog = host.navigator->depth();
    QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
    // Overlay, dialog and sheet all close; the sign-in page is back as it was.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.navigator->depth() == depthWithDialog - 2; }));
    EXPECT_TRUE(qobject_cast<SwipeablePageView *>(host.navigator->top()));
    EXPECT_TRUE(AccountHost::waitForToast(QStringLiteral("Device Unlinked Successfully!")));
    // The page was kept and not rebuilt, so the earlier pointer still serves and the typed address
    // is still there.
    EXPECT_EQ(login->emailField()->text(), email);

    // Nothing is typed again. With the phone unlinked, the single place is free and this PC can
    // take it.
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(host.waitForMainFrame());
}
