// What the user sees of the default alerts: texts, colours, the guard that keeps one run of code
// to one alert, and the bar that draws the queue over every route.
#include "dialog_host.h"

#include "entry/app_root.h"
#include "entry/main.h"
#include "platform/window_manager.h"
#include "utils/alerts.h"
#include "widgets/custom_dialog.h"
#include "widgets/rv_loader.h"

#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

namespace {
// One toast as the user sees it. The defaulted equality compares text and colour together, so a
// whole drained sequence can be checked with one EXPECT_EQ that also covers order and number.
struct Shown {
    QString text;
    QColor colour;
    friend bool operator==(const Shown &, const Shown &) = default;
    // GoogleTest finds this friend by argument-dependent lookup and prints text and colour name on
    // a failure; without it a mismatch would show as raw bytes.
    friend void PrintTo(const Shown &shown, std::ostream *out) {
        *out << '"' << shown.text.toStdString() << "\" " << shown.colour.name().toStdString();
    }
};

const QColor green(0x7A, 0xCB, 0x00);
const QColor red(0xF4, 0x43, 0x36);

// Everything the bar shows from now on, one toast after the other, closing each with its icon.
std::vector<Shown> drainBar(ToastBar *bar) {
    std::vector<Shown> shown;
    // The cap of ten ends the loop even if a click does not close its toast. The caller then gets
    // ten entries, which matches no expected list here, so the test fails instead of hanging.
    while (bar->isVisible() && shown.size() < 10) {
        // Text and colour are read before the click, because closing a toast brings up the next
        // one or hides the bar.
        shown.push_back({bar->text(), bar->backgroundColor()});
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    }
    return shown;
}

// Lets the alert guard see that the code which asked has run on.
void runOn() {
    QCoreApplication::processEvents();
}
} // namespace

TEST(ToastTest, DefaultAlertTextsAndColours) {
    DialogHost host;
    struct Case {
        const char *name;
        std::function<void()> request;
        Shown expected;
    } cases[] = {
        {"an error without a message",
         [] { Utils::showDefaultAlert(); },
         {QStringLiteral("Something went wrong"), red}},
        {"an error with the service's text",
         [] { Utils::showDefaultAlert(QStringLiteral("No Internet")); },
         {QStringLiteral("No Internet"), red}},
        {"a success notice",
         [] { Utils::showDefaultAlert(QStringLiteral("Device Unlinked Successfully!"), false); },
         {QStringLiteral("Device Unlinked Successfully!"), green}},
        {"the capture flow's alert without a message",
         [] { RootUtils::showDefaultAlert(); },
         {QStringLiteral("Something went wrong"), red}},
        {"a validator's toast",
         [] { DesktopToast::showErrorMessage(QStringLiteral("Bad e-mail")); },
         {QStringLiteral("Bad e-mail"), red}},
        {"a success toast",
         [] { DesktopToast::show(QStringLiteral("Clip Updated Successfully!")); },
         {QStringLiteral("Clip Updated Successfully!"), green}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.request();
        // Releases the guard before the next case. Several cases go through
        // Utils::showDefaultAlert, and in one unbroken run only the first of those would be shown.
        runOn();
        EXPECT_EQ(drainBar(host.toastBar), std::vector<Shown>{c.expected});
        EXPECT_FALSE(host.toastBar->isVisible());
    }
}

TEST(ToastTest, AlertGuardKeepsOneRunOfCodeToOneAlert) {
    DialogHost host;
    const QString failed = QStringLiteral("Something went wrong");
    struct Case {
        const char *name;
        std::function<void()> request;
        std::vector<Shown> expected;
    } cases[] = {
        {"a service's alert and then the screen's own: only the first",
         [] {
             Utils::showDefaultAlert(QStringLiteral("No Internet"));
             Utils::showDefaultAlert(QStringLiteral("Clip Updated Successfully!"), false);
         },
         {{QStringLiteral("No Internet"), red}}},
        {"an alert of a later event follows the first one",
         [] {
             Utils::showDefaultAlert(QStringLiteral("No Internet"));
             // Without this turn of the event loop the second alert would be dropped, as in the
             // case above, where both requests fall in one run.
             runOn();
             Utils::showDefaultAlert(QStringLiteral("Clip Updated Successfully!"), false);
         },
         {{QStringLiteral("No Internet"), red},
          {QStringLiteral("Clip Updated Successfully!"), green}}},
        {"a validator's toast beside an alert: both",
         [] {
             Utils::showDefaultAlert();
             // This goes to DesktopToast directly, past the alert guard, so it queues behind the
             // alert although both come from one run.
             DesktopToast::showErrorMessage(QStringLiteral("Please enter your email"));
         },
         {{failed, red}, {QStringLiteral("Please enter your email"), red}}},
        {"the capture flow's alert is guarded apart from the default alert",
         [] {
             // Four requests in one run leave two toasts: the first Utils alert and the first
             // RootUtils alert pass, then the second request of each is dropped. With one shared
             // guard only "No Internet" would remain.
             Utils::showDefaultAlert(QStringLiteral("No Internet"));
             RootUtils::showDefaultAlert();
             RootUtils::showDefaultAlert(QStringLiteral("dropped"));
             Utils::showDefaultAlert(QStringLiteral("dropped too"));
         },
         {{QStringLiteral("No Internet"), red}, {failed, red}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.request();
        runOn();
        EXPECT_EQ(drainBar(host.toastBar), c.expected);
    }
}

TEST(ToastTest, BarFloatsOverTheRoutesOfTheRealWindow) {
    std::unique_ptr<AppRoot> root;
    ASSERT_FALSE(app::startUp({}, root).has_value());
    QWidget *window = WindowManager::instance().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *bar = window->findChild<ToastBar *>();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());

    ASSERT_TRUE(RvLoader::showProgressDialog(window));
    ASSERT_TRUE(CustomDialog::open(window));
    Utils::showDefaultAlert(QStringLiteral("No Internet"));
    ASSERT_TRUE(bar->isVisible());
    // At the bar's place the user meets the bar, not the dialog or the overlay under it.
    const QPoint middle = bar->rect().center();
    // childAt returns the deepest visible child at the point, which may be a label or button
    // inside the bar, so a descendant counts as well as the bar itself.
    QWidget *hit = window->childAt(bar->mapTo(window, middle));
    EXPECT_TRUE(hit == bar || bar->isAncestorOf(hit));
    // Along the bottom edge, inside the window.
    const QRect inWindow(bar->mapTo(window, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(window->rect().contains(inWindow));
    // The bar's centre must lie in the lowest quarter: in a window 550 high, below 412 after
    // integer division.
    EXPECT_GT(inWindow.center().y(), window->height() * 3 / 4);

    // It keeps its place when the window changes size.
    window->resize(1000, 700);
    // The geometry is read only once the bar's parent has the new width, since a resize may reach
    // it later than the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->parentWidget()->width() == 1000; }));
    const QRect resized(bar->mapTo(window, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(window->rect().contains(resized));
    EXPECT_GT(resized.center().y(), 700 * 3 / 4);
    // Half of 1000 is 500; the margin of 2 absorbs rounding in the integer centre.
    EXPECT_NEAR(resized.center().x(), 500, 2);
}
