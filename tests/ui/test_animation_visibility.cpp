// The sign-in pages' animations wake the program only while someone can see them: a typing line
// on a page out of sight, or in a hidden window, owns no running timer, and it types on once it
// is shown again. Typing never changes the line's size, so it never re-lays out the page.
#include "account_host.h"
#include "screens/auth/screen_login.h"
#include "screens/auth/screen_sign_up.h"
#include "utils/text_animator.h"
#include "widgets/caret_rest.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QList<TypingLabel *> typingLines(QWidget *window) {
    return window->findChildren<TypingLabel *>();
}

// Every line out of sight is still; returns how many lines are running.
int runningLines(QWidget *window) {
    int running = 0;
    for (TypingLabel *line : typingLines(window)) {
        if (!line->isVisible())
            EXPECT_FALSE(line->isTicking())
                << "hidden line ticks: " << line->fullText().toStdString();
        else if (line->isTicking())
            ++running;
    }
    for (WavyTextLabel *heading : window->findChildren<WavyTextLabel *>()) {
        if (!heading->isVisible()) EXPECT_FALSE(heading->isRunning());
    }
    return running;
}

// Some visible line types a letter (or starts a new run) within the deadline.
bool someLineTypes(QWidget *window) {
    QHash<TypingLabel *, QString> before;
    for (TypingLabel *line : typingLines(window))
        if (line->isVisible()) before.insert(line, line->shownText());
    return QTest::qWaitFor(
        [&] {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (it.key()->shownText() != it.value()) return true;
            return false;
        },
        5000);
}
} // namespace

TEST(AnimationVisibilityTest, OnlyTheLinesInSightTickAndTypingKeepsTheirSize) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    auto *login = host.waitForPage<ScreenLogin>(SwipeablePageView::LoginPage);
    ASSERT_TRUE(login);
    QWidget *window = host.window.get();
    // Several account pages, each with four welcome pages of two lines: most lines are hidden.
    ASSERT_GE(typingLines(window).size(), 8);
    EXPECT_GT(runningLines(window), 0);
    ASSERT_TRUE(someLineTypes(window));

    // A line's size is that of its whole text from the first letter on.
    for (TypingLabel *line : typingLines(window)) {
        if (!line->isVisible()) continue;
        const QSize size = line->size();
        line->tick();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(line->size(), size) << line->fullText().toStdString();
        EXPECT_EQ(line->text(), line->fullText());
    }

    // A hidden window (also what a minimised one gets) wakes nothing.
    window->hide();
    EXPECT_EQ(runningLines(window), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_GT(runningLines(window), 0);
    EXPECT_TRUE(someLineTypes(window));
}

TEST(AnimationVisibilityTest, AFinishedLineStopsItsTimer) {
    QWidget window;
    auto *line = TextAnimator::animationTypingText(QStringLiteral("ab"), 1, &window);
    EXPECT_FALSE(line->isTicking()) << "not shown yet";
    window.show();
    EXPECT_TRUE(line->isTicking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->isFinished(); }, 5000));
    EXPECT_FALSE(line->isTicking());
    window.hide();
    window.show();
    EXPECT_FALSE(line->isTicking()) << "a finished line started again";
    EXPECT_EQ(line->shownText(), QStringLiteral("ab"));
}

TEST(AnimationVisibilityTest, LinesTypingAtOnceShareOneWakeUpPerLetter) {
    QWidget window;
    auto *first = TextAnimator::animationTypingText(QStringLiteral("abcdefgh"), 1, &window);
    auto *second = TextAnimator::animationTypingText(QStringLiteral("ijklmnop"), 1, &window);
    window.show();
    const QTimer &clock = TextAnimator::typingClock();
    ASSERT_TRUE(clock.isActive());
    QSignalSpy steps(&clock, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 3; }, 5000));
    // Each wake-up of the one clock typed a letter on both lines.
    EXPECT_EQ(first->shownText().size(), steps.count());
    EXPECT_EQ(second->shownText().size(), steps.count());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isFinished() && second->isFinished(); }, 5000));
    EXPECT_FALSE(clock.isActive()) << "the clock runs with nothing to type";
}

namespace {
// Counts the paints a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};
} // namespace

// A focused field's caret blinks only while someone is typing: after a rest without input it
// stays shown and repaints nothing, and a key press makes it blink again at the desktop's rate.
TEST(AnimationVisibilityTest, ACaretStopsBlinkingAfterARestAndBlinksAgainOnAKey) {
    QStyleHints *hints = QGuiApplication::styleHints();
    const int desktopBlinkMs = hints->cursorFlashTime();
    hints->setCursorFlashTime(160);
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        CaretRest rest(300);
        field->setFocus();
        PaintCounter counter(field);
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 2; }, 2000)) << "no blink";

        ASSERT_TRUE(QTest::qWaitFor([&] { return rest.isResting(); }, 3000));
        QTest::qWait(50); // a paint already asked for lands
        counter.paints = 0;
        QTest::qWait(400); // more than two blinks' time
        EXPECT_EQ(counter.paints, 0) << "the caret blinks on while resting";

        QTest::keyClick(field, Qt::Key_A);
        EXPECT_FALSE(rest.isResting());
        EXPECT_EQ(hints->cursorFlashTime(), 160);
        counter.paints = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 3; }, 2000))
            << "the caret did not blink again after a key";
    }
    EXPECT_EQ(hints->cursorFlashTime(), 160) << "the desktop's rate is put back";
    hints->setCursorFlashTime(desktopBlinkMs);
}
