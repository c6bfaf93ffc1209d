/*
 * Starts the whole application through app::startUp and inspects the real window and pages it
 * leaves behind. Each test holds the AppRoot that startUp fills in through its second argument,
 * while the window is reached through the WindowManager singleton. An empty optional means the
 * start succeeded; a value in it stops the test before anything is read.
 */
#include "core/navigator.h"
#include "data/providers/app_holders.h"
#include "entry/app_root.h"
#include "entry/auth_checker.h"
#include "entry/main.h"
#include "platform/window_manager.h"
#include "services/preference_store.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

TEST(StartupWindowTest, OpensAt770By550WithItsLimitsAndTheSessionChecker) {
    std::unique_ptr<AppRoot> started;
    ASSERT_FALSE(app::startUp({}, started).has_value());
    QWidget *window = WindowManager::instance().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(770, 550));
    EXPECT_EQ(window->minimumSize(), QSize(700, 400));
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Relavo"));
    AppRoot *root = started.get();
    ASSERT_TRUE(root);
    Navigator *navigator = Navigator::of(window);
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator, root->navigator());
    EXPECT_TRUE(qobject_cast<AuthChecker *>(navigator->top()));
    EXPECT_FALSE(root->holders().theme.isDark());
}

TEST(StartupWindowTest, DarkPreferenceDrawsTheFirstFrameDark) {
    // The preference has to be stored before startUp runs, because the theme is read straight
    // after the start, with no event processing in between.
    PreferenceStore::set(QStringLiteral("isDarkMode"), QStringLiteral("1"));
    std::unique_ptr<AppRoot> started;
    ASSERT_FALSE(app::startUp({}, started).has_value());
    AppRoot *root = started.get();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->holders().theme.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Styles::darkTheme().palette.color(QPalette::Window));
}
