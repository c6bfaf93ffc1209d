// The profile screen against the stand-in service: what it shows, the name change and its
// checks, and the removal of the account through the confirmation and the mailed code.
#include "settings_test_support.h"

#include "screens/home/settings/profile/otp_screen_view.h"
#include "screens/home/settings/profile/screen_profile_view.h"
#include "services/encryption_service.h"
#include "widgets/busy_button.h"
#include "widgets/removal_confirmation.h"
#include "widgets/text_form_field.h"

#include <QLabel>
#include <QPushButton>

using namespace SettingsTests;

namespace {
// Takes the profile screen and its code page through their use: showing the stored name, changing
// it, and removing the account. The fixture signs in one client per test, and the tests push the
// screens on that client's navigator, type and click as a user does, and then compare three
// places: the screen, the encrypted preference on this side, and the account as the service holds
// it. Toasts and recorded requests are shared by the steps of a test, so they are cleared before a
// step that counts them.
const QString removalTitle = QStringLiteral("Are you sure you want to delete your account?");

class ProfileViewTest : public testing::Test {
  protected:
    // The name "Ann Lee" is the starting point that the expected values of the cases build on.
    void SetUp() override {
        ASSERT_TRUE(client.start(Json{{"name", "Ann Lee"}}))
            << client.service().log().toStdString();
    }

    AuthProvider &auth() const { return client.session().app().auth; }

    ScreenProfileView *open() {
        auto *view = new ScreenProfileView(auth());
        client.navigator()->push(view);
        return view;
    }

    // Replaces the content through key events, so the field's own input handling runs. An empty
    // value leaves the field cleared.
    static void type(QLineEdit *edit, const QString &value) {
        edit->clear();
        if (!value.isEmpty()) QTest::keyClicks(edit, value);
    }

    // Empties all four boxes first, so that digits of an earlier attempt cannot complete a shorter
    // code. Fewer than four digits are allowed and leave the last boxes empty.
    static void typeCode(OtpScreenView *page, const QString &code) {
        for (int i = 0; i < 4; ++i)
            page->box(i)->clear();
        page->box(0)->setFocus();
        // Typed where the focus is, as the boxes pass it on digit by digit.
        for (const QChar digit : code)
            QTest::keyClicks(QApplication::focusWidget(), QString(digit));
    }

    SignedInClient client;
};
} // namespace

TEST_F(ProfileViewTest, ShowsTheSessionAddressAndTheStoredName) {
    struct Case {
        const char *name;
        // What the preference "name" holds; absent leaves it out.
        std::optional<QString> stored;
        QString shown;
    } cases[] = {
        {"the name stored at sign-in", std::nullopt, "Ann Lee"},
        {"a renamed account", EncryptionService::encrypt(QStringLiteral("Ann B. Lee")),
         "Ann B. Lee"},
        {"a value that does not decrypt", QStringLiteral("not a cipher text"), ""},
    };
    // The order matters: the first case needs the name written at sign-in, which the later cases
    // overwrite.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the view is opened, because the new view is what has to pick the value
        // up.
        if (c.stored) PreferenceStore::set(QStringLiteral("name"), *c.stored);
        ScreenProfileView *view = open();
        EXPECT_EQ(view->emailField()->text(), client.email());
        EXPECT_FALSE(view->emailField()->controller()->isEnabled());
        EXPECT_EQ(view->nameField()->text(), c.shown);
        // The view is taken off and its removal settled, so the next round looks at a fresh one.
        client.navigator()->pop();
        settle();
    }
}

TEST_F(ProfileViewTest, NameChange) {
    struct Case {
        const char *name;
        QString typed;
        bool sent;
        // The field's message, or the toast after sending.
        QString fieldError;
        QString toast;
        // What the account is called after the case. The cases run on one account, so the refused
        // blanks still expect "Ann B. Lee" from the case before.
        QString serviceName;
    } cases[] = {
        {"an empty name is refused here", "", false, "Please enter your name!", "", "Ann Lee"},
        {"a new name", "Ann B. Lee", true, "", "User name updated successfully", "Ann B. Lee"},
        // Blanks are sent; the service refuses them and says so in its own words, which the
        // screen replaces with its general message.
        {"a name of blanks", "   ", true, "", "Something went wrong", "Ann B. Lee"},
    };
    // One view serves all cases, so an error left from the empty name must be gone once the next
    // name is sent.
    ScreenProfileView *view = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts and requests of the previous case would otherwise satisfy the wait or add to the
        // counts below.
        DesktopToast::queue().clear();
        client.clearRequests();
        type(view->nameField()->controller(), c.typed);
        QTest::mouseClick(view->submitButton(), Qt::LeftButton);
        EXPECT_EQ(view->nameField()->errorText(), c.fieldError);
        if (c.sent) {
            ASSERT_TRUE(waitForToast(c.toast)) << toasts().join(" | ").toStdString();
            // The toast alone does not show that the save is over; the requests and the stored
            // copy are read after isSaving falls.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isSaving(); }));
            // The stored copy is refreshed from the service, whatever the outcome.
            EXPECT_EQ(requestCount(client, QStringLiteral("/api/Auth/Verification")), 1);
            // The preference holds cipher text, so it is decrypted for the comparison. After the
            // blanks it gives "Ann B. Lee" while the field still holds three blanks.
            const auto stored = PreferenceStore::get(QStringLiteral("name"));
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(EncryptionService::decrypt(*stored), c.serviceName);
            // The field keeps what was typed.
            EXPECT_EQ(view->nameField()->text(), c.typed);
        } else {
            // A refusal made on the screen has no reply to wait for, so pending events are run
            // before the absence of a toast is checked.
            settle();
            EXPECT_TRUE(toasts().isEmpty()) << toasts().join(" | ").toStdString();
        }
        EXPECT_EQ(requestCount(client, QStringLiteral("/api/User/Update")), c.sent ? 1 : 0);
        // Read from the service itself, so a name changed only on this side would be noticed.
        EXPECT_EQ(text(storedAccount(client)["user"]["name"]), c.serviceName);
    }

    // Enter in the name field submits as well.
    DesktopToast::queue().clear();
    type(view->nameField()->controller(), QStringLiteral("Ann Keyboard"));
    QTest::keyClick(view->nameField()->controller(), Qt::Key_Return);
    ASSERT_TRUE(waitForToast(QStringLiteral("User name updated successfully")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text(storedAccount(client)["user"]["name"]) == "Ann Keyboard"; }));
}

TEST(ProfileValidationTest, AddressChecks) {
    // The second value is the expected message, and its absence means the address is accepted. The
    // leading blank shows that the input is not trimmed before the check.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {std::nullopt, QStringLiteral("Please enter your email!")},
        {QString(), QStringLiteral("Please enter your email!")},
        {QStringLiteral("ann"), QStringLiteral("Please enter valid email!")},
        {QStringLiteral(" ann@relavo.test"), QStringLiteral("Please enter valid email!")},
        {QStringLiteral("ann@relavo.test"), std::nullopt},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(ScreenProfileView::validateEmail(input), expected)
            << input.value_or("(absent)").toStdString();
}

TEST_F(ProfileViewTest, RemovalConfirmationWaysOut) {
    ScreenProfileView *view = open();
    Navigator *navigator = client.navigator();
    // One view is used for the three ways, so each must leave it on top and ready for the next
    // click.
    for (const QString way : {"No", "Escape", "outside"}) {
        SCOPED_TRACE(way.toStdString());
        QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
        // The QPointer turns null when the dialog is destroyed, which is how the check after
        // leaving sees that it is really gone and not just hidden.
        QPointer<RemovalConfirmation> dialog =
            qobject_cast<RemovalConfirmation *>(navigator->top());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialogHeading"))->text(),
                  removalTitle);
        // The safe answer has the keyboard.
        EXPECT_EQ(QApplication::focusWidget(), dialog->noButton());
        leaveConfirmation(way, dialog, navigator);
        EXPECT_FALSE(dialog);
        EXPECT_EQ(navigator->top(), view);
    }
    // None of the three ways may have asked for a code, neither as a request nor as a mail.
    EXPECT_EQ(requestCount(client, QStringLiteral("/api/Auth/Verification/Resend")), 0);
    EXPECT_TRUE(mailedCodes(client, 2).isEmpty());
}

TEST_F(ProfileViewTest, AccountRemovalWithTheMailedCode) {
    ScreenProfileView *view = open();
    Navigator *navigator = client.navigator();
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    QPointer<RemovalConfirmation> dialog = qobject_cast<RemovalConfirmation *>(navigator->top());
    ASSERT_TRUE(dialog);
    // The keyboard answers too: Tab to "Yes", Space presses it.
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog->yesButton());
    pressKey(Qt::Key_Space);

    auto *page = qobject_cast<OtpScreenView *>(navigator->top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->email(), client.email());
    EXPECT_TRUE(dialog) << "the confirmation stays under the code page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailedCodes(client, 2).size() == 1; }))
        << client.service().log().toStdString();
    EXPECT_TRUE(waitForToast(QStringLiteral("Verification code was sent successfully!")));
    EXPECT_EQ(page->resendLine(), QStringLiteral("Didn\u2019t get a code? Resend"));
    EXPECT_TRUE(page->resendLink()->isVisible());

    // The back arrow returns to the confirmation, whose "Yes" opens a fresh code page.
    QTest::mouseClick(page->backArrow(), Qt::LeftButton);
    settle();
    ASSERT_EQ(navigator->top(), dialog);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    page = qobject_cast<OtpScreenView *>(navigator->top());
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailedCodes(client, 2).size() == 2; }));

    // The link asks for another code and starts the countdown; a second use is refused here.
    DesktopToast::queue().clear();
    QTest::mouseClick(page->resendLink(), Qt::LeftButton);
    EXPECT_TRUE(page->isCountdownRunning());
    // From here the test is the clock.
    page->countdownTimer().stop();
    EXPECT_EQ(page->resendLine(), QStringLiteral("Resend the email in 30 seconds."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailedCodes(client, 2).size() == 3; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isBusy(); }));
    settle();
    page->startTimer();
    EXPECT_TRUE(waitForToast(QStringLiteral("Please try again after 30 secs")));
    EXPECT_EQ(mailedCodes(client, 2).size(), 3);
    EXPECT_FALSE(page->resendLink()->isVisible());
    for (int second = 29; second >= 0; --second) {
        page->tick();
        ASSERT_EQ(page->countdown(), second);
        ASSERT_EQ(page->resendLine(),
                  QStringLiteral("Resend the email in %1 seconds.").arg(second));
    }
    page->tick();
    EXPECT_EQ(page->countdown(), OtpScreenView::countdownStart);
    EXPECT_FALSE(page->isCountdownRunning());
    EXPECT_TRUE(page->resendLink()->isVisible());

    const QStringList codes = mailedCodes(client, 2);
    const QString right = codes.last();
    QString wrong = QStringLiteral("0000");
    while (codes.contains(wrong))
        wrong = QString::number(wrong.toInt() + 1111);

    // Three digits: nothing is sent.
    client.clearRequests();
    typeCode(page, right.left(3));
    QTest::mouseClick(page->submitButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(requestCount(client, QStringLiteral("/api/Auth/Delete")), 0);

    // A wrong code: the service's refusal, the page stays, the session too.
    DesktopToast::queue().clear();
    typeCode(page, wrong);
    EXPECT_EQ(page->GetFourDigits(), wrong);
    EXPECT_EQ(QApplication::focusWidget(), page->box(3));
    QTest::keyClick(page->box(3), Qt::Key_Return);
    ASSERT_TRUE(waitForToast(QStringLiteral("Invalid Verification Code")))
        << toasts().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isBusy(); }));
    EXPECT_EQ(navigator->top(), page);
    EXPECT_TRUE(auth().isAuthenticated);
    EXPECT_FALSE(storedAccount(client).is_null());

    // The right code removes the account and ends the session with its cause.
    SignOutRecorder signOuts(auth());
    DesktopToast::queue().clear();
    typeCode(page, right);
    QTest::mouseClick(page->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForToast(QStringLiteral("Account was deleted successfully")))
        << toasts().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signOuts.causes.empty(); }));
    EXPECT_EQ(signOuts.causes, std::vector<SignOutCause>{SignOutCause::AccountRemoved});
    expectSessionGone(auth());
    EXPECT_TRUE(storedAccount(client).is_null());
}

TEST_F(ProfileViewTest, KeyboardReachesEveryControl) {
    ScreenProfileView *view = open();
    // Puts the focus on a known control before the tab chain is read.
    view->nameField()->controller()->setFocus();
    const QList<QWidget *> chain = tabChain();
    EXPECT_TRUE(chain.contains(view->nameField()->controller()));
    EXPECT_TRUE(chain.contains(view->submitButton()));
    EXPECT_TRUE(chain.contains(view->deleteButton()));
    // A control without an accessible name cannot be announced by a screen reader, so every stop
    // of the chain needs one.
    for (QWidget *widget : chain)
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();

    // Enter on "Delete" opens the confirmation.
    view->deleteButton()->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(qobject_cast<RemovalConfirmation *>(client.navigator()->top()));
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(client.navigator()->top(), view);
}

TEST_F(ProfileViewTest, CodePageKeyboard) {
    auto *page = new OtpScreenView(auth(), client.email());
    client.navigator()->push(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == page->box(0); }));
    page->backArrow()->setFocus();
    const QList<QWidget *> chain = tabChain();
    for (QWidget *expected :
         {static_cast<QWidget *>(page->backArrow()), static_cast<QWidget *>(page->box(0)),
          static_cast<QWidget *>(page->box(3)), static_cast<QWidget *>(page->submitButton()),
          static_cast<QWidget *>(page->resendLink())})
        EXPECT_TRUE(chain.contains(expected)) << expected->objectName().toStdString();
    for (QWidget *widget : chain)
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();

    // Space on the link asks for a code, as a click does.
    page->resendLink()->setFocus();
    pressKey(Qt::Key_Space);
    EXPECT_TRUE(page->isCountdownRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return mailedCodes(client, 2).size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isBusy(); }));
}
