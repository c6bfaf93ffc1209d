// Renders the profile, code, password and usage screens offscreen in both themes into
// <build>/screenshots, so their look can be reviewed without a display.
#include "settings_test_support.h"

#include "core/assets.h"
#include "data/providers/theme_provider.h"
#include "flows/user_session.h"
#include "screens/auth/screen_left_side_panel.h"
#include "screens/home/settings/password/change_password_view.h"
#include "screens/home/settings/profile/otp_screen_view.h"
#include "screens/home/settings/profile/screen_profile_view.h"
#include "screens/home/settings/usage/screen_usage.h"
#include "utils/styles.h"
#include "utils/text_animator.h"
#include "widgets/password_field.h"
#include "widgets/removal_confirmation.h"
#include "widgets/text_form_field.h"

#include <QPushButton>

using namespace SettingsTests;

namespace {
// Walks one signed-in client through the profile, account deletion, password and usage screens,
// first in light and then in dark, and saves a picture of the window at each stop. A small helper
// lets the window settle, grabs it and writes a PNG whose name ends in the theme, so the second
// pass does not overwrite the first. Both passes share one client and one navigator: a screen is
// pushed, driven through its own widgets, shot and popped before the next is pushed, so pushes and
// pops must stay balanced. No pixels are compared.
void shoot(SignedInClient &client, const QString &name) {
    settle();
    const QImage image = client.window()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(screenshotPath(name + QStringLiteral(".png")))) << name.toStdString();
}
} // namespace

TEST(AccountSettingsScreenshotTest, ProfileCodePasswordAndUsage) {
    Assets::loadFonts();
    SignedInClient client;
    // Three clips from Windows, one from Android and one from iOS, with one favourite and one
    // encrypted, give the usage screen unequal numbers to show.
    const Json clips = Json::array({
        Json{{"content", "w1"}, {"deviceOS", "Windows"}, {"isFavourite", true}},
        Json{{"content", "w2"}, {"deviceOS", "Windows"}},
        Json{{"content", "w3"}, {"deviceOS", "Windows"}, {"isEncrypted", true}, {"title", "Bank"}},
        Json{{"content", "a1"}, {"deviceOS", "Android"}},
        Json{{"content", "i1"}, {"deviceOS", "iOS"}},
    });
    ASSERT_TRUE(
        client.start(Json{{"name", "Ann Lee"}, {"email", "ann.lee@relavo.test"}, {"clips", clips}}))
        << client.service().log().toStdString();
    Navigator *navigator = client.navigator();
    AppHolders &app = client.session().app();

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        applyTheme(app.theme, dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");

        // The settings screens sit in the detail pane, about this size in a 1000-pixel window.
        client.window()->resize(560, 640);
        auto *profile = new ScreenProfileView(app.auth);
        navigator->push(profile);
        shoot(client, QStringLiteral("profile") + suffix);
        // The button is pressed once with the name still filled in and again after the field is
        // emptied; the picture is taken after the second press.
        QTest::mouseClick(profile->submitButton(), Qt::LeftButton);
        profile->nameField()->controller()->clear();
        QTest::mouseClick(profile->submitButton(), Qt::LeftButton);
        shoot(client, QStringLiteral("profile_name_missing") + suffix);

        client.window()->resize(1000, 640);
        QTest::mouseClick(profile->deleteButton(), Qt::LeftButton);
        // The cast gives null for a top page of another type, which ends the test before the two
        // pops below could remove the wrong pages.
        ASSERT_TRUE(qobject_cast<RemovalConfirmation *>(navigator->top()));
        shoot(client, QStringLiteral("profile_delete_confirmation") + suffix);
        navigator->pop();
        navigator->pop();
        settle();

        auto *code = new OtpScreenView(app.auth, client.email());
        navigator->push(code);
        // The welcome lines shown whole, as a click would.
        code->sidePanel()->titleLine(0)->showWhole();
        code->sidePanel()->textLine(0)->showWhole();
        // The focused widget is looked up again for each digit, so the 2 goes to whichever box has
        // the keyboard once the 4 has settled.
        for (const QString digit : {QStringLiteral("4"), QStringLiteral("2")}) {
            QTest::keyClicks(QApplication::focusWidget(), digit);
            settle();
        }
        shoot(client, QStringLiteral("delete_account_code") + suffix);
        // The timer is stopped as soon as it starts and two ticks are made by hand, so the
        // countdown in the picture does not depend on how fast the machine is.
        code->startTimer();
        code->countdownTimer().stop();
        code->tick();
        code->tick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !code->isBusy(); }));
        shoot(client, QStringLiteral("delete_account_code_countdown") + suffix);
        navigator->pop();
        settle();

        client.window()->resize(560, 640);
        auto *password = new ChangePasswordView(app.theme);
        navigator->push(password);
        shoot(client, QStringLiteral("change_password") + suffix);
        QTest::keyClicks(password->field(ChangePasswordView::Current)->controller(),
                         QStringLiteral("Password123"));
        QTest::keyClicks(password->field(ChangePasswordView::New)->controller(),
                         QStringLiteral("Longer password"));
        QTest::keyClicks(password->field(ChangePasswordView::Confirm)->controller(),
                         QStringLiteral("Longer password"));
        QTest::mouseClick(password->field(ChangePasswordView::New)->visibilityButton(),
                          Qt::LeftButton);
        shoot(client, QStringLiteral("change_password_filled") + suffix);
        navigator->pop();
        settle();

        auto *usage = new ScreenUsage(client.session().clips(), app.theme);
        navigator->push(usage);
        // Shot before the wait for the page to stop being busy, which is what separates this
        // picture from the next.
        shoot(client, QStringLiteral("usage_loading") + suffix);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !usage->isBusy(); }));
        shoot(client, QStringLiteral("usage") + suffix);
        client.window()->resize(1000, 640);
        QTest::mouseClick(usage->deleteButton(), Qt::LeftButton);
        shoot(client, QStringLiteral("usage_delete_confirmation") + suffix);
        navigator->pop();
        navigator->pop();
        settle();
    }
    // The last pass ends in dark, so light is put back.
    applyTheme(app.theme, false);
}
