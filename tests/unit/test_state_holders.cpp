/*
 * Checks the objects that hold the interface's state: what a call leaves in their public fields
 * and how often it emits changed. A QSignalSpy is attached after the preparing calls where only
 * the later ones should count. The window tests also compare the window's size, which lives in the
 * WindowManager singleton and so outlasts a test.
 */
#include "data/providers/app_holders.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/counter_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "platform/window_manager.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(ThemeProviderTest, HoldsTheLightThemeUntilTheRootAppliesTheFlag) {
    ThemeProvider theme(true);
    EXPECT_FALSE(theme.isDark());
    theme.applyTheme();
    EXPECT_TRUE(theme.isDark());
}

TEST(ThemeProviderTest, ToggleTwiceReturnsToTheStartAndKeepsThePreference) {
    // Toggling stores the choice, so the database is opened for it beforehand.
    LocalDatabaseServices::initDatabase();
    ThemeProvider theme(false);
    theme.applyTheme();
    QSignalSpy spy(&theme, &ThemeProvider::changed);
    theme.toggleThemeMode();
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("isDarkMode")), QStringLiteral("1"));
    theme.toggleThemeMode();
    EXPECT_FALSE(theme.isDark());
    EXPECT_FALSE(theme.isDarkMode);
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("isDarkMode")), QStringLiteral("0"));
    EXPECT_EQ(spy.count(), 2);
}

TEST(ClipEditorProviderTest, ReplacingTheClipMarksItChanged) {
    ClipEditorProvider editor;
    ASSERT_TRUE(editor.clip);
    EXPECT_FALSE(editor.clip->id.has_value());
    QSignalSpy spy(&editor, &ClipEditorProvider::changed);
    // Cleared by hand before each replacing call, so the flag seen afterwards was set by that
    // call.
    editor.isClipChanged = false;
    editor.setClipMethodToInitial();
    EXPECT_FALSE(editor.clip);
    EXPECT_TRUE(editor.isClipChanged);
    editor.isClipChanged = false;
    auto clip = std::make_shared<ModelClipDetails>();
    editor.setClip(clip);
    EXPECT_EQ(editor.clip, clip); // the same record, not a copy
    EXPECT_TRUE(editor.isClipChanged);
    editor.refreshEditor(true);
    // Three calls, three signals: setClipMethodToInitial, setClip and refreshEditor. Assigning
    // isClipChanged sends none.
    EXPECT_EQ(spy.count(), 3);
}

TEST(CounterProviderTest, CountsWithoutNotifying) {
    CounterProvider counter;
    QSignalSpy spy(&counter, &CounterProvider::changed);
    counter.incrementClickedCount();
    counter.incrementClickedCount();
    EXPECT_EQ(counter.clickedCount, 2);
    EXPECT_EQ(spy.count(), 0);
}

class ResponsiveUiTest : public testing::Test {
  protected:
    // The window manager is one for the whole process and a test may leave the window 1080 wide,
    // so the size is set again each time.
    void SetUp() override {
        WindowManager::instance().ensureInitialized();
        WindowManager::instance().setMinimumSize(QSize(700, 400));
        WindowManager::instance().setSize(QSize(770, 550));
    }
    ResponsiveUiProvider ui;
};

TEST_F(ResponsiveUiTest, ExpandEditorWhileExpandedDoesNothing) {
    QSignalSpy spy(&ui, &ResponsiveUiProvider::changed);
    // A new provider starts expanded, so there is nothing to widen.
    ui.ExpandEditor();
    EXPECT_EQ(WindowManager::instance().getSize(), QSize(770, 550));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ResponsiveUiTest, ExpandEditorAfterCollapseWidensTheWindowOnly) {
    ui.setExpandedStatus();
    EXPECT_FALSE(ui.isExpanded);
    EXPECT_EQ(WindowManager::instance().getSize(), QSize(770, 550)); // collapsing keeps the size
    QSignalSpy spy(&ui, &ResponsiveUiProvider::changed);
    ui.ExpandEditor();
    EXPECT_TRUE(ui.isExpanded);
    // 770 + 310 = 1080 in width, while the height stays 550.
    EXPECT_EQ(WindowManager::instance().getSize(), QSize(1080, 550));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ResponsiveUiTest, MenuIndexToInitialDoesNotNotify) {
    // Moved off 0 first, so that the zeros below show the reset.
    ui.setSettingMenuIndex(2);
    ui.setSettingSubMenuIndex(3);
    QSignalSpy spy(&ui, &ResponsiveUiProvider::changed);
    ui.setMenuIndexToInitial();
    EXPECT_EQ(ui.settingMenuIndex, 0);
    EXPECT_EQ(ui.settingSubMenuIndex, 0);
    EXPECT_TRUE(ui.isExpanded);
    EXPECT_EQ(spy.count(), 0);
}

TEST(AppHoldersTest, TheThemeHolderTakesTheStartFlag) {
    AppHolders dark(true);
    // isDarkMode holds the flag from construction on; isDark follows only after applyTheme.
    EXPECT_TRUE(dark.theme.isDarkMode);
    AppHolders light(false);
    EXPECT_FALSE(light.theme.isDarkMode);
}
