/*
 * Runs the real start-up inside the test through app::startUp and looks at what it leaves behind:
 * the window and session checker after a plain start, and the theme and palette after a start with
 * the dark preference stored.
 */
#include "core/app_context.h"
#include "core/navigator.h"
#include "data/providers/theme_provider.h"
#include "entry/auth_checker.h"
#include "entry/main.h"
#include "platform/window_manager.h"
#include "services/preference_store.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

TEST(StartupWindowTest, OpensAt770By550WithItsLimitsAndTheSessionChecker) {
    ASSERT_FALSE(app::startUp({}).has_value());
    QWidget *window = WindowManager::instance().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(770, 550));
    EXPECT_EQ(window->minimumSize(), QSize(700, 400));
    // QWIDGETSIZE_MAX is Qt's default maximum, so this holds only while the window has no upper
    // limit set.
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Relavo"));
    ASSERT_TRUE(appContext().navigator());
    EXPECT_TRUE(qobject_cast<AuthChecker *>(appContext().navigator()->top()));
    EXPECT_FALSE(appContext().themeProvider().isDark());
}

TEST(StartupWindowTest, DarkPreferenceDrawsTheFirstFrameDark) {
    // Stored before startUp, because nothing after that call asks for a change of theme.
    PreferenceStore::set(QStringLiteral("isDarkMode"), QStringLiteral("1"));
    ASSERT_FALSE(app::startUp({}).has_value());
    EXPECT_TRUE(appContext().themeProvider().isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              Styles::darkTheme().palette.color(QPalette::Window));
}
