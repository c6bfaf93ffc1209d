// The small dialogs and prompts: what each button does to the routes, the session and the
// opener's title, how outside clicks and Escape are treated, and their sizes.
#include "dialog_host.h"

#include "data/providers/auth_provider.h"
#include "models/model_auth_response.h"
#include "services/local_database_services.h"
#include "widgets/custom_action_dialog.h"
#include "widgets/custom_dialog.h"
#include "widgets/lottie_view.h"
#include "widgets/prompt_dialogs.h"
#include "widgets/rv_loader.h"

#include <QLabel>
#include <QSignalSpy>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <optional>

namespace {
// Expected both in the prompt's error label and as the result of validateTitle().
const QString emptyTitleError = QStringLiteral("Please enter title for this clip!");

// Compares addresses only and never dereferences `route`.
bool contains(const Navigator *navigator, const QWidget *route) {
    for (int i = 0; i < navigator->depth(); ++i)
        if (navigator->routeAt(i) == route) return true;
    return false;
}
} // namespace

// Every case opens a new prompt on the same host, so each pass has to end with the page on top
// again. Where the prompt is meant to stay open, the test pops it itself.
TEST(TitlePromptTest, EachWayOut) {
    DialogHost host;
    struct Case {
        const char *name;
        QString typed;
        // A button's label, or "Enter", "outside" or "Escape".
        QString action;
        bool staysOpen;
        bool submitRuns;
        // What the opener's title holds afterwards. Cancel and Escape empty it, so a typed "Bank
        // notes" ends as "", while a click outside leaves "Bank notes" in place.
        QString titleAfter;
        // Looked at only when the prompt stays open; no value means that the error label must be
        // hidden.
        std::optional<QString> error;
    } cases[] = {
        {"Submit with nothing typed", "", "Submit", true, false, "", emptyTitleError},
        {"Submit with one blank", " ", "Submit", false, true, " ", std::nullopt},
        {"Submit with a title", "Bank notes", "Submit", false, true, "Bank notes", std::nullopt},
        {"Enter in the field", "Bank notes", "Enter", false, true, "Bank notes", std::nullopt},
        {"Cancel", "Bank notes", "Cancel", false, false, "", std::nullopt},
        {"a click outside", "Bank notes", "outside", true, false, "Bank notes", std::nullopt},
        {"Escape", "Bank notes", "Escape", false, false, "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Shared with the prompt, so it can still be read after the prompt is destroyed. A new one
        // for each case starts out empty.
        auto title = std::make_shared<QString>();
        QStringList edits;
        int submits = 0;
        bool dialogGoneAtSubmit = false;
        auto *dialog = new CustomActionDialog(
            QStringLiteral("Please enter a title for the locked clip"),
            QStringLiteral("Enter title"),
            [&] {
                ++submits;
                // Recorded from inside the action. Afterwards the prompt is gone in any case, and
                // the order of closing and submitting could no longer be told.
                dialogGoneAtSubmit = !contains(host.navigator, host.top()) ||
                                     !qobject_cast<CustomActionDialog *>(host.top());
            },
            title, [&](const QString &text) { edits << text; });
        host.navigator->push(dialog, CustomActionDialog::routeOptions);
        auto *field = dialog->findChild<QLineEdit *>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->placeholderText(), QStringLiteral("Enter title"));
        // The title is readable while it is typed, not masked like a password.
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
        QTest::keyClicks(field, c.typed);
        // The title follows the field already while typing, before any button is used.
        EXPECT_EQ(*title, c.typed);
        // With nothing typed the edit callback has not run, and last() must not be called on an
        // empty list, hence the fallback.
        EXPECT_EQ(edits.isEmpty() ? QString() : edits.last(), c.typed);

        if (c.action == QLatin1String("Enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (c.action == QLatin1String("outside"))
            host.clickOutside();
        else if (c.action == QLatin1String("Escape"))
            host.pressEscape();
        else
            QTest::mouseClick(host.button(c.action, dialog), Qt::LeftButton);
        DialogHost::settle();

        // `dialog` may have been destroyed by now, so it is only compared as an address. It is
        // used again only in the branch where it stays open.
        EXPECT_EQ(host.top() == dialog, c.staysOpen);
        EXPECT_EQ(submits, c.submitRuns ? 1 : 0);
        if (c.submitRuns) EXPECT_TRUE(dialogGoneAtSubmit) << "the dialog closes before the action";
        EXPECT_EQ(*title, c.titleAfter);
        if (c.staysOpen) {
            // The label is there even without an error. After a click outside it is found but
            // hidden, and after an empty Submit it is visible with the text.
            auto *error = dialog->findChild<QLabel *>(QStringLiteral("titleError"));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->isVisible(), c.error.has_value());
            if (c.error) EXPECT_EQ(error->text(), *c.error);
            host.navigator->pop();
            DialogHost::settle();
        }
        EXPECT_EQ(host.top(), host.page);
    }
}

// Goes through one prompt that is first refused and then accepted, to show that a refusal neither
// closes it nor runs the action.
TEST(TitlePromptTest, ValidatesOnlyOnSubmitAndAcceptsAFixedTitle) {
    DialogHost host;
    int submits = 0;
    auto title = std::make_shared<QString>();
    auto *dialog = new CustomActionDialog(
        QStringLiteral("Please enter a title for the locked clip"), QStringLiteral("Enter title"),
        [&] { ++submits; }, title, [](const QString &) {});
    host.navigator->push(dialog, CustomActionDialog::routeOptions);
    auto *field = dialog->findChild<QLineEdit *>();
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("titleError"));
    // The field has the keyboard as soon as the prompt opens.
    EXPECT_TRUE(field->hasFocus() || dialog->focusProxy() == field);

    // Typing "x" and deleting it leaves an empty field that has been edited, which is the state
    // where validation on each change would already show the error.
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(error->isVisible()) << "no validation while typing";

    QTest::mouseClick(host.button(QStringLiteral("Submit")), Qt::LeftButton);
    EXPECT_TRUE(error->isVisible());
    // The refused Submit left the prompt open, so the same field takes the title. The count of 1
    // below then stands for Return alone.
    QTest::keyClicks(field, QStringLiteral("Keys"));
    QTest::keyClick(field, Qt::Key_Return);
    DialogHost::settle();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(*title, QStringLiteral("Keys"));
    EXPECT_EQ(host.top(), host.page);
}

// A result without a value means that the title is accepted. A missing title and an empty one give
// the same error, while three blanks pass, because blanks are not trimmed away.
TEST(TitlePromptTest, ValidateTitle) {
    EXPECT_EQ(CustomActionDialog::validateTitle(std::nullopt), emptyTitleError);
    EXPECT_EQ(CustomActionDialog::validateTitle(QString()), emptyTitleError);
    EXPECT_EQ(CustomActionDialog::validateTitle(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(CustomActionDialog::validateTitle(QStringLiteral("a")), std::nullopt);
}

namespace {
// A stored session, restored into the holder as a start would.
void signIn(AuthProvider &auth) {
    ModelUserDetails user;
    user.id = 7;
    user.email = QStringLiteral("ann.lee@relavo.test");
    auth.authResponse = ModelAuthResponse{user, ModelPlanDetails{}, QStringLiteral("token")};
    auth.saveAuthDataInLocally(user, ModelPlanDetails{});
    // Comes last because it works from what was stored just before. The test then asserts
    // `isAuthenticated`.
    auth.checkAuthStatus();
}

// A dialog without a heading label gives an empty string, so the comparison in the test fails
// instead of a null pointer being used.
QString heading(QWidget *dialog) {
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("dialogHeading"));
    return label ? label->text() : QString();
}
} // namespace

TEST(SignOutDialogTest, EachWayOut) {
    // Has to run before signIn(), which saves the session to the local database.
    LocalDatabaseServices::initDatabase();
    DialogHost host;
    struct Case {
        const char *name;
        QString action;
        bool signedOut;
    } cases[] = {
        {"Cancel", "Cancel", false},
        {"a click outside", "outside", false},
        {"Escape", "Escape", false},
        {"Sign Out", "Sign Out", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes off whatever the previous case left open, down to the page at the bottom, so that
        // every case starts from the same stack.
        while (host.navigator->depth() > 1)
            host.navigator->pop();
        DialogHost::settle();
        signIn(host.holders.auth);
        ASSERT_TRUE(host.holders.auth.isAuthenticated);
        const int depthBefore = host.navigator->depth();
        QWidget *under = host.top();
        // The QPointer turns null when the dialog is destroyed, so the check below proves that it
        // was deleted and not merely taken off the navigator.
        QPointer<CustomDialog> dialog = CustomDialog::open(host.page);
        ASSERT_EQ(host.top(), dialog);
        // Attached before the click so that the signal is not missed. The spy keeps its count even
        // when the dialog is destroyed afterwards.
        QSignalSpy confirmed(dialog.data(), &CustomDialog::signOutConfirmed);
        EXPECT_EQ(heading(dialog), QStringLiteral("Are you sure you want to sign out?"));

        if (c.action == QLatin1String("outside"))
            host.clickOutside();
        else if (c.action == QLatin1String("Escape"))
            host.pressEscape();
        else
            QTest::mouseClick(host.button(c.action), Qt::LeftButton);
        DialogHost::settle();

        // Ending the session is its opener's (tested with the settings menu); the dialog only
        // says that the user confirmed.
        EXPECT_EQ(confirmed.count(), c.signedOut ? 1 : 0);
        // The routes are compared only for the ways that keep the session. For "Sign Out" the test
        // stops at the signal.
        if (!c.signedOut) {
            EXPECT_FALSE(dialog) << "the dialog is gone";
            EXPECT_EQ(host.top(), under);
            EXPECT_EQ(host.navigator->depth(), depthBefore);
        }
    }
}

TEST(WarningPromptTest, MessageOrItsFallback) {
    DialogHost host;
    const QString limit = QStringLiteral(
        "Favorite Clip Count Limit of Your Plan has reached. Please Upgrade Your Relavo Plan for "
        "More Favorite Clips");
    // The first value is the message passed in, the second the text expected: no message gives the
    // general one, and a given message is shown word for word.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QStringLiteral("Something went wrong")},
        {limit, limit},
    };
    for (const auto &[message, shown] : cases) {
        SCOPED_TRACE(shown.toStdString());
        Utils::callToDisplayWarningMessage(host.page, message);
        auto *prompt = qobject_cast<WarningPrompt *>(host.top());
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->messageLabel()->text(), shown);
        EXPECT_FALSE(prompt->messageLabel()->isClamped());
        // Lines wrap at blanks, so joining them with a blank must give back the full text. A
        // dropped or shortened word would show here.
        EXPECT_EQ(prompt->messageLabel()->displayedLines().join(' '), shown);
        QTest::mouseClick(host.button(QStringLiteral("Ok")), Qt::LeftButton);
        DialogHost::settle();
        EXPECT_EQ(host.top(), host.page);
    }
}

TEST(WarningPromptTest, LongMessageIsCutAfterFiveLinesWithoutGrowing) {
    DialogHost host;
    // About 49 characters, so six repeats make roughly 290 and forty nearly 2,000. Both are too
    // long for five lines, which lets the two heights be compared.
    const QString sentence = QStringLiteral("Your plan has reached the limit of locked clips. ");
    Utils::callToDisplayWarningMessage(host.page, sentence.repeated(6));
    auto *shorter = qobject_cast<WarningPrompt *>(host.top());
    // Opened on top of the first prompt without closing it, so both exist in the same window and
    // can be measured together.
    Utils::callToDisplayWarningMessage(host.page, sentence.repeated(40));
    auto *longer = qobject_cast<WarningPrompt *>(host.top());
    ASSERT_TRUE(shorter && longer);
    // Both prompts need their final layout before their lines and heights are read.
    DialogHost::settle();
    for (WarningPrompt *prompt : {shorter, longer}) {
        const QStringList lines = prompt->messageLabel()->displayedLines();
        EXPECT_EQ(lines.size(), 5);
        EXPECT_TRUE(prompt->messageLabel()->isClamped());
        // U+2026 is the single ellipsis character; three separate dots would not match.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    }
    // Once the text is cut, more of it must not add height: the message of forty sentences takes
    // as much room as the one of six.
    EXPECT_EQ(longer->height(), shorter->height());
    EXPECT_LT(longer->height(), host.navigator->height());
}

// A second warning neither replaces the first nor merges with it. Each is a route of its own, and
// closing the upper one uncovers the lower one with its text unchanged.
TEST(WarningPromptTest, StackedPromptsCloseFromTheTop) {
    DialogHost host;
    Utils::callToDisplayWarningMessage(host.page, QStringLiteral("first"));
    Utils::callToDisplayWarningMessage(host.page, QStringLiteral("second"));
    auto *upper = qobject_cast<WarningPrompt *>(host.top());
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->messageLabel()->text(), QStringLiteral("second"));
    QTest::mouseClick(host.button(QStringLiteral("Ok")), Qt::LeftButton);
    DialogHost::settle();
    auto *lower = qobject_cast<WarningPrompt *>(host.top());
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->messageLabel()->text(), QStringLiteral("first"));
    // A click outside acts like "Ok".
    host.clickOutside();
    EXPECT_EQ(host.top(), host.page);
}

TEST(ConfirmExitPromptTest, NoOrOutsideGoesBackAndYesEndsTheProcess) {
    DialogHost host;
    // Collects the exit requests in place of ending anything, so the test process lives on and can
    // check how many came and with what values.
    std::vector<std::pair<ProcessExit::Mode, int>> ends;
    QObject::connect(host.navigator, &Navigator::exitRequested,
                     [&](ProcessExit::Mode mode, int status) {
                         ends.push_back({mode, status});
                     });
    // A route between the page and the prompt. If "No" closed more than the prompt itself, the
    // page would be on top instead of this widget.
    auto *underneath = new QWidget;
    host.navigator->push(underneath, {RouteKind::Dialog, false});

    // Both ways must behave the same: the prompt closes, the route beneath stays, and no exit is
    // requested.
    for (const QString action : {QStringLiteral("No"), QStringLiteral("outside")}) {
        SCOPED_TRACE(action.toStdString());
        Utils::callToDisplayConfirmExitMessage(host.page);
        ASSERT_TRUE(qobject_cast<ConfirmExitPrompt *>(host.top()));
        EXPECT_EQ(heading(host.top()),
                  QStringLiteral("Are you sure you want to exit from the app without updating?"));
        if (action == QLatin1String("outside"))
            host.clickOutside();
        else
            QTest::mouseClick(host.button(action), Qt::LeftButton);
        DialogHost::settle();
        EXPECT_EQ(host.top(), underneath);
        EXPECT_TRUE(ends.empty());
    }

    // "Yes" asks the window's owner to end the program at once, nothing more.
    Utils::callToDisplayConfirmExitMessage(host.page);
    QTest::mouseClick(host.button(QStringLiteral("Yes")), Qt::LeftButton);
    // Comparing the whole list checks three things at once: exactly one request came, its mode is
    // Immediate and its status is 0.
    EXPECT_EQ(ends,
              (std::vector<std::pair<ProcessExit::Mode, int>>{{ProcessExit::Mode::Immediate, 0}}));
}

TEST(DialogSizeTest, ShareOfTheWindowWidthFollowsTheWindow) {
    DialogHost host;
    struct Case {
        const char *name;
        // A function and not a ready dialog, so that each one is created only after the window has
        // been set to its starting size.
        std::function<void()> open;
        // The dialog's width as a part of the window's. For 0.6 that is 462 of 770 pixels and 720
        // of 1200; for 0.5 it is 385 and 600.
        double share;
    } cases[] = {
        {"sign-out confirmation", [&host] { CustomDialog::open(host.page); }, 0.6},
        {"title prompt",
         [&host] {
             // The callbacks are left empty, as this prompt is only measured and popped, never
             // typed into or submitted.
             host.navigator->push(
                 new CustomActionDialog(QStringLiteral("Please enter a title for the locked clip"),
                                        QStringLiteral("Enter title"), {},
                                        std::make_shared<QString>(), {}),
                 CustomActionDialog::routeOptions);
         },
         0.5},
        {"warning prompt", [&host] { Utils::callToDisplayWarningMessage(host.page, std::nullopt); },
         0.5},
        {"confirm-exit prompt", [&host] { Utils::callToDisplayConfirmExitMessage(host.page); },
         0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the window at 1200 by 800, so the size is set again for each one.
        host.window.resize(770, 550);
        // A window system may apply a resize later, and a dialog opened before that would be
        // measured against the old width.
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.window.width() == 770; }));
        c.open();
        DialogHost::settle();
        QWidget *dialog = host.top();
        EXPECT_NEAR(dialog->width(), 770 * c.share, 1);
        // One pixel of tolerance covers integer rounding. A 462 pixel dialog at x = 154 spans 154
        // to 615 and has its centre at 384, while half of 770 is 385.
        EXPECT_NEAR(dialog->geometry().center().x(), host.navigator->width() / 2, 1);
        EXPECT_NEAR(dialog->geometry().center().y(), host.navigator->height() / 2, 1);

        host.window.resize(1200, 800);
        // The dialog stays open during this resize, so it has to follow the window and not just
        // take its width when opened. The wait gives the new layout time to arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(dialog->width() - 1200 * c.share) <= 1; }))
            << dialog->width();
        host.navigator->pop();
        DialogHost::settle();
    }
}

TEST(ProgressOverlayTest, OnlyOnePopClosesIt) {
    DialogHost host;
    RvLoader::showProgressDialog(host.page);
    auto *overlay = qobject_cast<RvLoader *>(host.top());
    ASSERT_TRUE(overlay);
    // Routes are counted from 0 at the bottom, so `depth() - 1` is the one on top.
    EXPECT_EQ(host.navigator->kindAt(host.navigator->depth() - 1), RouteKind::Overlay);
    auto *label = overlay->findChild<QLabel *>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Loading..."));

    // The animation is ours, loads, and plays while the overlay is shown.
    LottieView *animation = overlay->animation();
    ASSERT_TRUE(animation->isLoaded());
    // More than one frame is needed for the wait below, which ends only when the current frame
    // changes.
    EXPECT_GT(animation->frameCount(), 1);
    EXPECT_TRUE(animation->isPlaying());
    const int firstFrame = animation->currentFrame();
    // isPlaying() reports only a state; seeing another frame proves that the animation really
    // moves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation->currentFrame() != firstFrame; }));

    // Neither a click beside the overlay nor Escape may remove it, so whoever shows it has to pop
    // it when the work is done.
    host.clickOutside();
    host.pressEscape();
    EXPECT_EQ(host.top(), overlay);

    // `overlay` is left dangling by the pop. The QPointer is cleared instead, so it can show that
    // the overlay was destroyed.
    QPointer<RvLoader> watched = overlay;
    host.navigator->pop();
    DialogHost::settle();
    EXPECT_FALSE(watched);
    EXPECT_EQ(host.top(), host.page);
}

// Playing follows visibility: the animation stops when a route covers the overlay, starts again
// when that route goes, and stops when the whole window is hidden.
TEST(ProgressOverlayTest, AnimationRestsWhileHidden) {
    DialogHost host;
    RvLoader::showProgressDialog(host.page);
    auto *overlay = qobject_cast<RvLoader *>(host.top());
    ASSERT_TRUE(overlay);
    LottieView *animation = overlay->animation();
    EXPECT_TRUE(animation->isPlaying());
    // A page pushed over the overlay hides it; the player stops waking up.
    host.navigator->push(new QWidget);
    EXPECT_FALSE(animation->isPlaying());
    // The same overlay comes back into view and has to resume by itself, without another call to
    // showProgressDialog().
    host.navigator->pop();
    EXPECT_TRUE(animation->isPlaying());
    // The overlay is still the top route here, so stopping cannot depend on its place in the
    // navigator alone.
    host.window.hide();
    EXPECT_FALSE(animation->isPlaying());
}
