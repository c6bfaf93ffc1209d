// The account pages' parts on their own: the validators and their toasts, the address check,
// the code boxes, the welcome panel, the typed lines and the themes.
#include "account_host.h"
#include "dialog_host.h"

#include "screens/auth/screen_left_side_panel.h"
#include "screens/auth/screen_login.h"
#include "screens/auth/screen_password_update.h"
#include "screens/auth/screen_reset_password.h"
#include "screens/auth/screen_sign_up.h"
#include "screens/auth/screen_verify_email.h"
#include "support/run_task.h"
#include "utils/extension.h"
#include "utils/styles.h"
#include "utils/text_animator.h"
#include "utils/validators.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/busy_button.h"
#include "widgets/field_edit.h"
#include "widgets/text_area_field.h"
#include "widgets/text_form_field.h"
#include "widgets/window_style.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <vector>

// Checks the account pages' building blocks one at a time, mostly by running tables of input and
// expected result through the real widgets. Form tests fill the fields, submit, and then read the
// toast queue, the keyboard focus and the requests the test service recorded. Animated parts are
// stepped by hand or waited for, and looks are checked by painting widgets into images and reading
// pixels. The toast queue, the clipboard and the window style are shared by the whole program, so
// the tests that depend on them clear or set them first.
TEST(AccountValidationTest, EmailAddressesMatchTheWholeText) {
    struct Case {
        const char *text;
        bool valid;
    };
    // The pattern has to cover the whole text, so a space or line break at either end fails. The
    // trailing line break has its own row because a plain $ in a regular expression also matches
    // just before a final one. The last part of the domain needs more than one character and takes
    // no digit: t and t3st fail, io passes.
    const std::vector<Case> cases{
        {"ann@relavo.test", true},
        {"a.b_c%d+e-f@sub.domain.io", true},
        {"ann@relavo.t", false},
        {" ann@relavo.test", false},
        {"ann@relavo.test ", false},
        {"ann@relavo.test\n", false},
        {"ann relavo.test", false},
        {"ann@relavo", false},
        {"@relavo.test", false},
        {"ann@relavo.t3st", false},
        {"", false},
        {"ANN@RELAVO.TEST", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Utils::isValidEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(AccountValidationTest, PressingTheButtonShowsTheToastsOfTheFailingFieldsAndSendsNothing) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    struct Case {
        const char *page;
        QStringList fields; // in field order
        QStringList toasts;
    };
    const QString name = QStringLiteral("Please enter your Name!");
    const QString noEmail = QStringLiteral("Please enter your email!");
    const QString badEmail = QStringLiteral("Please enter valid email!");
    const QString noPassword = QStringLiteral("Please enter your password!");
    const QString shortPassword = QStringLiteral("Password should be more than 9 characters!");
    const QString mismatch = QStringLiteral("Passwords Do Not Match!");
    // Toasts are expected in field order, one for each failing field. Login only asks that a
    // password is there, so "x" brings no complaint. An empty sign-up form gives the password
    // message twice, once for the confirmation, and no mismatch. Two equal short passwords give a
    // single toast, and the comparison minds case: Secret-abc and secret-abc differ.
    const std::vector<Case> cases{
        {"login", {"", ""}, {noEmail, noPassword}},
        {"login", {"ann@relavo.t", "x"}, {badEmail}},
        {"login", {" ann@relavo.test", "x"}, {badEmail}},
        {"login", {"ann@relavo.test", ""}, {noPassword}},
        {"signup", {"", "", "", ""}, {name, noEmail, noPassword, noPassword}},
        {"signup", {"", "ann@relavo.test", "123456789", "123456789"}, {name}},
        {"signup", {"Ann", "ann@relavo.test", "12345678", "12345678"}, {shortPassword}},
        {"signup", {"Ann", "ann@relavo.test", "Secret-abc", "secret-abc"}, {mismatch}},
        {"reset", {""}, {noEmail}},
        {"reset", {"ann@"}, {badEmail}},
        {"newpassword", {"12345678"}, {shortPassword}},
        {"newpassword", {""}, {noPassword}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.fields.join('|').toStdString());
        // One host serves all rows, so toasts and recorded requests left by the previous row are
        // dropped before this one submits.
        DesktopToast::queue().clear();
        host.service.dev("DELETE", "/dev/requests");
        std::unique_ptr<AccountPage> page;
        QList<WidgetTextFormField *> fields;
        // The four pages share no submit call that is used here, so each branch wraps its own. The
        // lambda holds a plain pointer; the page is owned by the unique_ptr above and outlives the
        // call, which ends within this round of the loop.
        std::function<QCoro::Task<>()> submit;
        const QString kind = QString::fromUtf8(c.page);
        AuthProvider &auth = host.root->holders().auth;
        if (kind == "login") {
            auto *login = new ScreenLogin(auth);
            fields = {login->emailField(), login->passwordField()};
            submit = [login] { return login->_submitForm(); };
            page.reset(login);
        } else if (kind == "signup") {
            auto *signUp = new ScreenSignUp(auth);
            fields = {signUp->nameField(), signUp->emailField(), signUp->passwordField(),
                      signUp->confirmField()};
            submit = [signUp] { return signUp->_submitForm(); };
            page.reset(signUp);
        } else if (kind == "reset") {
            auto *reset = new ScreenResetPassword(auth);
            fields = {reset->emailField()};
            submit = [reset] { return reset->_submitForm(); };
            page.reset(reset);
        } else {
            // Any kind not matched above lands here, so a further page needs its own branch.
            auto *update = new ScreenPasswordUpdate(auth);
            fields = {update->passwordField()};
            submit = [update] { return update->_submitForm(); };
            page.reset(update);
        }
        // The loop runs over the page's fields, so a row must list at least as many texts as the
        // page has fields, in the same order.
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->controller()->setText(c.fields[i]);
        runTask(submit());
        EXPECT_EQ(AccountHost::toasts(), c.toasts);
        // The field itself never shows an error text.
        for (WidgetTextFormField *field : fields)
            EXPECT_TRUE(field->errorText().isEmpty());
        // The page itself is never pushed on the navigator, so any depth above 0 would come from
        // something the submit opened.
        EXPECT_EQ(host.navigator->depth(), 0) << "an overlay opened";
        const auto requests = host.service.dev("GET", "/dev/requests").content();
        EXPECT_TRUE(requests.empty()) << requests.dump();
    }
}

TEST(SignUpTest, TheFirstFieldThatFailsTakesTheKeyboard) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    // Qt reports a focus widget only while one of the program's windows is active, so without this
    // the focus checks below would see null.
    host.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.window.get()));
    auto *page = new ScreenSignUp(host.root->holders().auth);
    host.navigator->push(page);
    const QList<WidgetTextFormField *> fields{page->nameField(), page->emailField(),
                                              page->passwordField(), page->confirmField()};
    struct Case {
        QStringList texts; // name, e-mail, password, confirmation
        int focused;
    };
    // The number is an index into the fields above. In the third row both the name and the
    // password fail, and the name wins with 0; in the last two only the confirmation is wrong, so
    // 3 is expected whether it differs or is empty.
    const std::vector<Case> cases{
        {{"", "", "", ""}, 0},
        {{"Ann", "ann@relavo", "123456789", "123456789"}, 1},
        {{"", "ann@relavo.test", "12345678", "12345678"}, 0},
        {{"Ann", "ann@relavo.test", "12345678", "12345678"}, 2},
        {{"Ann", "ann@relavo.test", "Secret-abc", "secret-abc"}, 3},
        {{"Ann", "ann@relavo.test", "Secret-abc", ""}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texts.join('|').toStdString());
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->controller()->setText(c.texts[i]);
        // Moving the focus to the button first means that a focused field afterwards was chosen by
        // the submit and not left over from the row before. Space then presses the button as a
        // keyboard user would.
        page->registerButton()->setFocus();
        QTest::keyClick(page->registerButton(), Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), fields[c.focused]->controller());
        EXPECT_FALSE(AccountHost::toasts().isEmpty()) << "the alerts stay";
        DesktopToast::queue().clear();
    }
    // Counted once after all the rows: none of the failing forms may have reached the service.
    EXPECT_EQ(host.requestCount(QStringLiteral("/api/Auth/SignUp")), 0);
}

TEST(DigitBoxTest, FocusMovesAlongTheRowAndBackOnDelete) {
    DialogHost host;
    host.holders.auth.email = QStringLiteral("ann@relavo.test");
    auto *page = new ScreenVerifyEmail(host.holders.auth, false);
    host.navigator->push(page);
    page->focusFirstField();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->box(0)->hasFocus(); }));

    struct Step {
        int box;        // where the key goes
        Qt::Key key;    // a digit or Backspace
        int focusAfter; // which box has the focus then
    };
    // The steps build on each other. 7 in box 0 moves to box 1, A leaves the focus there, 3 and 1
    // move on to boxes 2 and 3, and 9 stays in the last box as there is none after it. Backspace
    // in box 2 goes back to box 1, and in box 0 it has nowhere to go.
    const std::vector<Step> steps{
        {0, Qt::Key_7, 1},         {1, Qt::Key_A, 1}, // letters are dropped
        {1, Qt::Key_3, 2},         {2, Qt::Key_1, 3},         {3, Qt::Key_9, 3},
        {2, Qt::Key_Backspace, 1}, {0, Qt::Key_Backspace, 0},
    };
    for (const Step &step : steps) {
        page->box(step.box)->setFocus();
        // The cursor goes behind any digit in the box, since Backspace deletes only what stands
        // before it.
        page->box(step.box)->end(false);
        QTest::keyClick(page->box(step.box), step.key);
        EXPECT_TRUE(page->box(step.focusAfter)->hasFocus())
            << "after key " << step.key << " in box " << step.box;
    }
    // The two deletions emptied boxes 2 and 0, so the 3 in box 1 and the 9 in box 3 are left and
    // are joined without a gap.
    EXPECT_EQ(page->GetFourDigits(), QStringLiteral("39"));

    // Three digits: submit sends nothing and shows nothing.
    for (int i = 0; i < 4; ++i)
        page->box(i)->clear();
    for (int i = 0; i < 3; ++i)
        page->box(i)->setText(QStringLiteral("1"));
    DesktopToast::queue().clear();
    runTask(page->_submitForm());
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(AccountHost::toasts().isEmpty());

    // A pasted code: four digits fill the row; anything else keeps one digit or nothing.
    const struct {
        // White space around four digits is dropped, so " 1234\n" still fills the row. Five digits
        // are not taken as a code: 48213 leaves just its first digit, 4. Letters leave the row
        // empty.
        const char *clipboard;
        const char *code;
    } pastes[] = {{"4821", "4821"}, {" 1234\n", "1234"}, {"48213", "4"}, {"ab", ""}};
    for (const auto &paste : pastes) {
        // The boxes are emptied and the first one focused again, as the paste before may have
        // filled the row and moved the focus.
        for (int i = 0; i < 4; ++i)
            page->box(i)->clear();
        page->box(0)->setFocus();
        QApplication::clipboard()->setText(QString::fromUtf8(paste.clipboard));
        QTest::keySequence(page->box(0), QKeySequence::Paste);
        EXPECT_EQ(page->GetFourDigits(), QString::fromUtf8(paste.code)) << paste.clipboard;
    }
}

TEST(WelcomePanelTest, ArrowsAndDotsFollowTheCurrentPage) {
    DialogHost host;
    auto *panel = new ScreenLeftSidePanel;
    host.navigator->push(panel);
    // indexOf gives -1 when no dot is green, which matches no page number, so a missing highlight
    // fails as well as a wrong one.
    const auto greenDot = [&] { return int(panel->dotColors().indexOf(Styles::accentGreen)); };
    EXPECT_EQ(panel->currentPageIndex(), 0);
    EXPECT_FALSE(panel->leftArrow(0)->isVisible());
    EXPECT_TRUE(panel->rightArrow(0)->isVisible());
    // Each page has its own arrows, so the one clicked belongs to the page being left: page 1 is
    // reached with arrow 0. The index and the dot change at the click while the slide is still
    // running, so the loop waits for the pager to stop before it clicks again.
    for (int expected = 1; expected <= 3; ++expected) {
        QTest::mouseClick(panel->rightArrow(expected - 1), Qt::LeftButton);
        EXPECT_EQ(panel->currentPageIndex(), expected);
        EXPECT_EQ(greenDot(), expected);
        EXPECT_EQ(panel->pager()->animation().duration(), 500);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->pager()->isMoving(); }));
    }
    EXPECT_TRUE(panel->leftArrow(3)->isVisible());
    EXPECT_FALSE(panel->rightArrow(3)->isVisible());
    QTest::mouseClick(panel->leftArrow(3), Qt::LeftButton);
    EXPECT_EQ(panel->currentPageIndex(), 2);
    EXPECT_EQ(panel->titleLine(3)->fullText(),
              QStringLiteral("Tap on any of your saved clips to copy"));
    EXPECT_EQ(panel->titleLine(0)->fullText(),
              QStringLiteral("Install Relavo on all your devices "));
}

// The first welcome picture is whole in the window at its first size and at its smallest: its
// label keeps the picture's room from before the picture is read.
TEST(WelcomePanelTest, ThePictureIsWholeAtTheWindowsFirstAndSmallestSizes) {
    // Each size gets a fresh host, resized before the checker starts, so the pages are built for
    // that size and not squeezed into it later.
    for (const QSize size : {QSize(770, 550), QSize(700, 400)}) {
        SCOPED_TRACE(size.width());
        AccountHost host;
        ASSERT_TRUE(host.start());
        host.window->resize(size);
        host.startChecker();
        ASSERT_TRUE(host.waitForPager());
        auto *panel = host.window->findChild<ScreenLeftSidePanel *>();
        ASSERT_TRUE(panel);
        // Found by its object name, so renaming the label makes this lookup return null.
        auto *picture =
            panel->pager()->page(0)->findChild<QLabel *>(QStringLiteral("welcomePicture"));
        ASSERT_TRUE(picture);
        // The picture arrives after its label, so the test waits for it and then runs the pending
        // events, which lets a layout change caused by the picture show up in the sizes below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->pixmap().isNull(); }));
        QCoreApplication::processEvents();
        EXPECT_GE(picture->width(), 180);
        EXPECT_GE(picture->height(), 180);
    }
}

TEST(TypingLineTest, TypesOutRestsAndRepeatsAndAClickShowsItWhole) {
    // The arguments are the text, the number of runs and the rest between runs in milliseconds.
    // The label is never shown; the test calls tick itself and so needs no waiting.
    TypingLabel line(QStringLiteral("abc"), 2, 3000);
    EXPECT_EQ(line.shownText(), QString());
    EXPECT_EQ(line.nextStepMs(), TypingLabel::letterIntervalMs);
    line.tick();
    EXPECT_EQ(line.shownText(), QStringLiteral("a"));
    line.tick();
    line.tick();
    EXPECT_EQ(line.shownText(), QStringLiteral("abc"));
    EXPECT_EQ(line.nextStepMs(), 3000); // the rest before the next run
    // The fourth tick ends the rest: it clears the line and starts run 2 but types no letter yet.
    // The click then fills in the whole text, and with both runs used up nothing is left to tick
    // for.
    line.tick();
    EXPECT_EQ(line.shownText(), QString());
    EXPECT_EQ(line.runsStarted(), 2);
    QTest::mouseClick(&line, Qt::LeftButton);
    EXPECT_EQ(line.shownText(), QStringLiteral("abc"));
    EXPECT_FALSE(line.isTicking()); // that was the last run
}

// A letter repaints only its own cell: cells of letters that follow each other share no pixel (so
// the window system never has to finish showing one before the next is drawn), and painting the
// cells one by one, as the ticks ask, adds up to the whole line drawn at once, rows and all.
TEST(TypingLineTest, LettersRepaintOnlyTheirCellsAndTheCellsAddUpToTheWholeLine) {
    const QString text = QStringLiteral("Copy on one device, paste it on all the others");
    for (const Qt::Alignment alignment :
         {Qt::Alignment(Qt::AlignCenter), Qt::AlignHCenter | Qt::AlignTop,
          Qt::AlignLeft | Qt::AlignTop}) {
        TypingLabel line(text, 1, 3000);
        line.setAlignment(alignment);
        line.resize(150, 90);
        ASSERT_GT(line.letterRect(int(text.size()) - 1).top(), line.letterRect(0).top())
            << "the fixture should wrap onto several rows";

        QImage typed(line.size(), QImage::Format_ARGB32_Premultiplied);
        typed.fill(Qt::transparent);
        // An empty rectangle intersects nothing, so the first letter passes without a special
        // case.
        QRect previous;
        for (int i = 0; i < text.size(); ++i) {
            const QRect cell = line.letterRect(i);
            EXPECT_FALSE(cell.intersects(previous)) << "letter " << i;
            // One row of text plus a pixel for rounding: a cell that reached into the next row
            // would be taller.
            EXPECT_LE(cell.height(), line.fontMetrics().height() + 1) << "letter " << i;
            line.tick();
            // The cell is painted at its own place in the image, and with no flags the background
            // stays transparent. Empty cells must be skipped, because render takes an empty region
            // to mean the whole widget and would draw the full line in one go, hiding any gap
            // between the cells. The full drawing below relies on that same meaning.
            if (!cell.isEmpty()) line.render(&typed, cell.topLeft(), QRegion(cell), {});
            previous = cell;
        }
        ASSERT_TRUE(line.isComplete());
        QImage whole(line.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        line.render(&whole, QPoint(), QRegion(), {});
        EXPECT_EQ(typed, whole) << "alignment " << int(alignment);
    }
}

TEST(StringExtensionTest, CapitalizeLowersTheRest) {
    // The rest is lowered even in mixed case, so iOS becomes Ios. One letter and the empty text
    // check that nothing is read past the end.
    const std::vector<std::pair<QString, QString>> cases{
        {"windows", "Windows"}, {"ANDROID", "Android"}, {"iOS", "Ios"}, {"x", "X"}, {"", ""}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(StringExtension::capitalize(in), out) << in.toStdString();
}

TEST(ThemeTest, TheWindowTakesTheThemeColoursAndTextStyles) {
    const ThemeData &light = Styles::lightTheme();
    const ThemeData &dark = Styles::darkTheme();
    // The expected colours are written out here instead of being taken from the theme, so a
    // changed theme value fails the test. Small body text is black in the dark theme too, unlike
    // the medium one.
    EXPECT_EQ(light.palette.color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(dark.palette.color(QPalette::Window), QColor(0x10, 0x1D, 0x25));
    EXPECT_EQ(light.titleLarge.color, QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(light.titleLarge.weight, QFont::Bold);
    EXPECT_EQ(dark.bodyMedium.color, QColor(Qt::white));
    EXPECT_EQ(dark.bodySmall.color, QColor(Qt::black));
    EXPECT_EQ(dark.chipColor, QColor(0x23, 0x2D, 0x36));
    EXPECT_NE(light.scrollHandleColor, dark.scrollHandleColor);
}

// Pictures come from the assets beside the library, at the pixel ratio they are asked for and
// by default at the screens' own: never at a fixed double size that every paint scales down.
TEST(AssetPictureTest, APictureIsReadAtTheRatioOfTheScreensShowingIt) {
    const QString picture = QStringLiteral("assets/images/sectionFirst.png");
    // The size asked for is in logical pixels and the pixmap holds that size times the ratio: 180
    // at 2.0 gives 360 pixels a side, still shown as 180.
    const struct {
        qreal ratio;
        QSize pixels;
    } cases[] = {{screenPixelRatio(), QSize(180, 180) * screenPixelRatio()},
                 {1.0, QSize(180, 180)},
                 {2.0, QSize(360, 360)}};
    for (const auto &[ratio, pixels] : cases) {
        const QPixmap pixmap = assetPixmap(picture, QSize(180, 180), ratio);
        ASSERT_FALSE(pixmap.isNull()) << ratio;
        EXPECT_EQ(pixmap.size(), pixels) << ratio;
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
    }
    // With several screens Qt returns the highest of their ratios here.
    EXPECT_EQ(screenPixelRatio(), qGuiApp->devicePixelRatio());
}

// The window's shared look is a style, not a program-wide style sheet: thin vertical scroll bars
// without arrows whose handle follows the page, and tooltips in the theme's colours.
TEST(ThemeTest, TheWindowStyleDrawsThinScrollBarsAndThemedTooltips) {
    // This changes the whole program's look, so the last line of the test applies the light theme
    // again.
    WindowStyle::apply(Styles::darkTheme());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase),
              Styles::darkTheme().scaffoldBackgroundColor);

    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(bar.sizeHint().width(), 400);
    EXPECT_EQ(bar.sizeHint().width(), 8);
    QStyleOptionSlider option;
    // The bar is never shown and its own way of filling the option is protected, so the option is
    // filled by hand from the bar's values.
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.rect = bar.rect();
    QStyle *style = bar.style();
    // The range of 300 plus the page of 100 makes 400 units on a bar 400 pixels long, so one unit
    // is one pixel and the handle's top equals the position. At 300 it ends exactly at the bottom,
    // 400.
    for (const int position : {0, 150, 300}) {
        option.sliderPosition = position;
        const QRect handle =
            style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        // A page of a hundred in four hundred: a quarter of the bar, moving from top to bottom.
        EXPECT_EQ(handle.height(), 100) << position;
        EXPECT_EQ(handle.top(), position) << position;
        EXPECT_EQ(
            style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, handle.center(), &bar),
            QStyle::SC_ScrollBarSlider)
            << position;
    }
    EXPECT_TRUE(
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar)
            .isEmpty());
    // Horizontal bars keep the platform's look.
    QScrollBar across(Qt::Horizontal);
    // Only a difference from the thin bar's 8 is checked, because the platform's own height
    // varies.
    EXPECT_NE(across.sizeHint().height(), 8);
    WindowStyle::apply(Styles::lightTheme());
}

// The shared button and field draw their look themselves, in every state a user sees: no style
// sheet takes them through Qt's style sheet engine.
TEST(ThemeTest, TheSharedButtonAndFieldDrawTheirOwnLookInEachState) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new BusyButton(QStringLiteral("Sign In"), &window);
    QLineEdit *field = FieldEdit::make(QStringLiteral("Email Address"), false, &window);
    layout->addWidget(button);
    layout->addWidget(field);
    window.resize(300, 140);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Each call grabs the widget anew, so it shows the state at that moment.
    const auto pixel = [](QWidget *widget, QPoint at) {
        return widget->grab().toImage().pixelColor(at);
    };
    // Taken after the window is shown, since the layout has set the heights only by then.
    const QPoint buttonInside(8, button->height() / 2);
    const QPoint fieldInside(8, field->height() / 2);
    const QPoint edge(1, 19);

    EXPECT_EQ(pixel(button, buttonInside), QColor(0x7A, 0xCB, 0x00));
    EXPECT_EQ(pixel(field, fieldInside), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(pixel(field, edge), QColor(0xEE, 0xEE, 0xEE)) << "no border without the focus";

    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(pixel(field, edge), QColor(0x7A, 0xCB, 0x00)) << "the focused field's border";
    // Focusing the button also takes the focus from the field, so one step checks that the ring
    // appears and that the field's border goes away.
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
    EXPECT_EQ(pixel(button, edge), QColor(0x5E, 0x9E, 0x00)) << "the focused button's ring";
    EXPECT_EQ(pixel(field, edge), QColor(0xEE, 0xEE, 0xEE));

    // Comes last because a disabled button cannot keep the focus that the ring check needs.
    button->setBusy(true);
    EXPECT_EQ(pixel(button, buttonInside), QColor(0xA5, 0xDB, 0x55)) << "busy, and so disabled";
    for (QWidget *widget : window.findChildren<QWidget *>())
        EXPECT_TRUE(widget->styleSheet().isEmpty()) << widget->metaObject()->className();
}

// The empty note's hint ends in an emoji that no font here holds: it is drawn from our picture
// (yellow), not as a missing glyph, and it goes with the rest of the hint once there is text.
TEST(ThemeTest, TheEmptyNotesHintDrawsItsEmojiAsAPicture) {
    EXPECT_EQ(WidgetTextAreaField::hintText(),
              QStringLiteral("Type your quick note here. \nIt will appear on all your other "
                             "devices instantly \U0001F44B"));
    // Counts pixels strong in red and green but weak in blue. White or grey fails on blue or on
    // red, so plain text and background add nothing, while a yellow such as 250, 200, 60 counts.
    const auto yellowPixels = [](QWidget *widget) {
        const QImage image = widget->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 200 && c.green() > 150 && c.blue() < 120;
            }
        return count;
    };
    for (const int width : {420, 190}) { // the emoji after the last word, then on a line of its own
        SCOPED_TRACE(width);
        WidgetTextAreaField note;
        note.resize(width, 160);
        note.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&note));
        // A few pixels are enough, so the check does not hang on the exact size or smoothing of
        // the picture. The zero after typing shows that the yellow came from the hint alone.
        EXPECT_GT(yellowPixels(&note), 10);
        note.setPlainText(QStringLiteral("typed"));
        EXPECT_EQ(yellowPixels(&note), 0);
    }
}
