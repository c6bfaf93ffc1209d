// The password change against the stand-in service: the checks made before anything is sent,
// a wrong current password, and a change that ends the session.
#include "settings_test_support.h"

#include "core/build_settings.h"
#include "screens/home/settings/password/change_password_view.h"
#include "utils/device_string.h"
#include "widgets/password_field.h"

#include <QPushButton>

using namespace SettingsTests;

namespace {
class ChangePasswordTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(client.start()) << client.service().log().toStdString(); }

    AppHolders &app() const { return client.session().app(); }

    // The view is handed to the navigator and no test deletes it. When a change ends the session
    // it disappears with the other screens, so a pointer kept beyond that point must be a
    // QPointer.
    ChangePasswordView *open() {
        auto *view = new ChangePasswordView(app().theme);
        client.navigator()->push(view);
        return view;
    }

    // Types into the three fields in the order current, new, confirmation, which must be the order
    // of ChangePasswordView::Field because the index is cast to it. Each field is cleared first,
    // so an empty value leaves an empty field even when the view is reused.
    static void fill(ChangePasswordView *view, const QString &current, const QString &next,
                     const QString &confirmation) {
        const QString values[] = {current, next, confirmation};
        for (int i = 0; i < 3; ++i) {
            QLineEdit *edit = view->field(ChangePasswordView::Field(i))->controller();
            edit->clear();
            if (!values[i].isEmpty()) QTest::keyClicks(edit, values[i]);
        }
    }

    // Whether the service takes the password for this account now.
    bool signsInWith(const QString &password) {
        // Signs in with a request sent straight to the service, past the app, so the app's own
        // session is not what is being asked. Every status other than "Success" counts as a
        // refusal.
        const BuildSettings &settings = BuildSettings::current();
        const Json body{
            {"user",
             {{"email", client.email().toStdString()}, {"password", password.toStdString()}}},
            // This PC, already linked, so that no device limit gets in the way.
            {"device",
             {{"deviceId", Utils::getDeviceString().toStdString()},
              {"os", "Windows"},
              {"platform", "Desktop"}}}};
        const auto reply = client.service().request(
            "POST", QStringLiteral("/api/Auth/SignIn?token=") + settings.serviceAccessToken, body,
            {{"CustomToken", settings.clientToken.toUtf8()}});
        return text(reply.json["status"]) == QStringLiteral("Success");
    }

    SignedInClient client;
};
} // namespace

TEST_F(ChangePasswordTest, ChecksBeforeSending) {
    const QString current = client.password();
    // The row "Eight888" with "Eight889" breaks two rules and expects the length message alone, so
    // the length is checked before the match.
    struct Case {
        const char *name;
        QString current, next, confirmation;
        bool looksReady;
        // The error toast; empty when "Submit" does nothing at all.
        QString toast;
    } cases[] = {
        {"current password empty", "", "Nine99999", "Nine99999", false, ""},
        {"new password empty", current, "", "Nine99999", false, ""},
        {"confirmation empty", current, "Nine99999", "", false, ""},
        {"eight characters", current, "Eight888", "Eight888", false,
         "Password length must be more than 9 characters"},
        {"eight characters, not confirmed", current, "Eight888", "Eight889", false,
         "Password length must be more than 9 characters"},
        {"confirmation differs", current, "Nine99999", "Nine99998", false,
         "New password and confirm password do not match"},
        // Blanks count as characters and are never trimmed.
        {"confirmation differs by a blank", current, "Nine99999", "Nine99999 ", false,
         "New password and confirm password do not match"},
    };
    // One view serves all the rows, so the toasts must be cleared and the fields refilled each
    // time round.
    ChangePasswordView *view = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesktopToast::queue().clear();
        fill(view, c.current, c.next, c.confirmation);
        EXPECT_EQ(view->looksReady(), c.looksReady);
        // The button is clicked although looksReady() is false: with an empty field the click must
        // do nothing, and in the other rows it must explain itself with one toast.
        QTest::mouseClick(view->submitButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(toasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_FALSE(view->isBusy());
        // The entries stay as typed.
        EXPECT_EQ(view->field(ChangePasswordView::Confirm)->text(), c.confirmation);
    }
    // Counted once after the loop, so it covers all the rows: not one of them may have reached the
    // service.
    EXPECT_EQ(requestCount(client, QStringLiteral("/api/Auth/Update/Password")), 0);
    EXPECT_TRUE(app().auth.isAuthenticated);
}

TEST_F(ChangePasswordTest, WrongCurrentPasswordKeepsTheSession) {
    // Made before the submit so that it would hear a sign-out caused by the refused password.
    SignOutRecorder signOuts(app().auth);
    ChangePasswordView *view = open();
    // Exactly nine characters is enough.
    fill(view, QStringLiteral("NotMyPassword1"), QStringLiteral("Nine99999"),
         QStringLiteral("Nine99999"));
    EXPECT_TRUE(view->looksReady());
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForToast(QStringLiteral(
        "Provided Credentials doesn't Match. Please Recheck your Inputs and Try Again")))
        << toasts().join(" | ").toStdString();
    // The toast and the end of the busy state are waited for separately, since one need not come
    // together with the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isBusy(); }));
    EXPECT_EQ(requestCount(client, QStringLiteral("/api/Auth/Update/Password")), 1);
    EXPECT_TRUE(signOuts.causes.empty());
    EXPECT_TRUE(app().auth.isAuthenticated);
    EXPECT_TRUE(LocalDatabaseServices::getAuthValues().has_value());
    EXPECT_EQ(view->field(ChangePasswordView::New)->text(), QStringLiteral("Nine99999"));
    // Asks the service itself: the old password still works, so the refused request changed
    // nothing there.
    EXPECT_TRUE(signsInWith(client.password()));
}

TEST_F(ChangePasswordTest, ChangeEndsTheSession) {
    SignOutRecorder signOuts(app().auth);
    ChangePasswordView *view = open();
    // Becomes null when the view is destroyed, whereas the plain pointer would be left dangling.
    // The test needs it to see the view go.
    QPointer<ChangePasswordView> shown = view;
    // The blank at the end is the point: if it were trimmed on the way, signing in with the
    // untrimmed text would fail further down.
    const QString newPassword = QStringLiteral("A new one with blanks ");
    fill(view, client.password(), newPassword, newPassword);
    // Enter in a field submits like the button.
    QTest::keyClick(view->field(ChangePasswordView::Confirm)->controller(), Qt::Key_Return);
    // Checked straight after the key press, with no wait, so the view must turn busy within the
    // key's own handling.
    EXPECT_TRUE(view->isBusy());
    ASSERT_TRUE(waitForToast(QStringLiteral("Password Updated")))
        << toasts().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signOuts.causes.empty(); }));
    // The whole list is compared, so a second sign-out for the same change would fail as well.
    EXPECT_EQ(signOuts.causes, std::vector<SignOutCause>{SignOutCause::PasswordChanged});
    expectSessionGone(app().auth);
    // The signed-in screens go with the session, the typed passwords with them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown; }));
    // The password went to the service as typed, blanks included.
    EXPECT_TRUE(signsInWith(newPassword));
    // The client still returns the password it was started with, which the service must now
    // refuse.
    EXPECT_FALSE(signsInWith(client.password()));
}

TEST_F(ChangePasswordTest, ShowHideAndKeyboard) {
    ChangePasswordView *view = open();
    WidgetPasswordField *current = view->field(ChangePasswordView::Current);
    EXPECT_TRUE(current->isObscured());
    QTest::mouseClick(current->visibilityButton(), Qt::LeftButton);
    EXPECT_FALSE(current->isObscured());
    EXPECT_EQ(current->controller()->echoMode(), QLineEdit::Normal);
    // Only the field whose button was used changes.
    EXPECT_TRUE(view->field(ChangePasswordView::New)->isObscured());

    // Tab visits each entry, its show/hide button and "Submit"; Space and Enter work them.
    current->controller()->setFocus();
    // Every control is looked up in this chain, so one that only the mouse can reach fails. The
    // loop over the chain then requires a spoken name on each stop.
    const QList<QWidget *> chain = tabChain();
    for (int i = 0; i < 3; ++i) {
        WidgetPasswordField *field = view->field(ChangePasswordView::Field(i));
        EXPECT_TRUE(chain.contains(field->controller())) << i;
        EXPECT_TRUE(chain.contains(field->visibilityButton())) << i;
    }
    EXPECT_TRUE(chain.contains(view->submitButton()));
    for (QWidget *widget : chain)
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();

    // The field is readable at this point. Space hides it and Return shows it again, so each key
    // is seen to act exactly once.
    current->visibilityButton()->setFocus();
    pressKey(Qt::Key_Space);
    EXPECT_TRUE(current->isObscured());
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(current->isObscured());

    DesktopToast::queue().clear();
    // Eight characters are used so that "Submit" answers with a local message: the key can be
    // checked without a request or a password change.
    fill(view, client.password(), QStringLiteral("Eight888"), QStringLiteral("Eight888"));
    view->submitButton()->setFocus();
    pressKey(Qt::Key_Space);
    EXPECT_EQ(toasts(),
              QStringList{QStringLiteral("Password length must be more than 9 characters")});
}

TEST_F(ChangePasswordTest, TypingOnTheEyeNeverGoesIntoTheFieldLeft) {
    ChangePasswordView *view = open();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        WidgetPasswordField *field = view->field(ChangePasswordView::Field(i));
        field->controller()->setFocus();
        QTest::keyClicks(field->controller(), QStringLiteral("abc"));
        pressKey(Qt::Key_Tab);
        // An ASSERT, because with the focus elsewhere the letters typed next would prove nothing
        // about the eye button.
        ASSERT_EQ(QApplication::focusWidget(), field->visibilityButton());
        // These letters go to the button. They must not be passed back to the field, move the
        // focus or switch the visibility, so the field still reads "abc" and stays hidden.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XYZ"));
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
        EXPECT_EQ(QApplication::focusWidget(), field->visibilityButton());
        EXPECT_TRUE(field->isObscured()) << "a letter worked the eye";
    }
}
