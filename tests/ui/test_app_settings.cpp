// The application settings screen: what it shows for the stored values, how a change is kept,
// and that the part of the app that uses a setting follows the change at once.
#include "settings_host.h"
#include "core/process_exit.h"

#include "data/providers/auto_copy_provider.h"
#include "models/model_local_auth_values.h"
#include "platform/clipboard_watcher.h"
#include "flows/clip_capture.h"
#include "screens/home/settings/app_settings/screen_app_settings.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "support/database_from_outside.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>

#include <functional>
#include <iostream>
#include <optional>

namespace {
// The holders and the real stores in the temporary home, nothing signed in yet.
class AppSettingsTest : public testing::Test {
  protected:
    // The database is opened first because clearStores() deletes the session row from it. Launch
    // at startup is turned off as well, since an entry left by an earlier run would show its box
    // ticked in a test that expects everything off.
    void SetUp() override {
        LocalDatabaseServices::initDatabase();
        holders = std::make_unique<AppHolders>(false);
        setUpLaunchAtStartup();
        LaunchAtStartup::disable();
        clearStores();
    }
    // The tests hold their screens in local variables, so those are gone before this runs and the
    // holders they refer to can be released last.
    void TearDown() override {
        clearStores();
        LaunchAtStartup::disable();
        holders.reset();
    }

    // Empties both places a setting can live in: the preferences and the session row. Tests also
    // call it between the cases of a loop, so that a value from one case cannot decide the next.
    static void clearStores() {
        PreferenceStore::removeAll();
        LocalDatabaseServices::deleteAuthValue();
    }

    // A session row whose four setting columns hold "0" except `column`, which holds `value`.
    static void storeRow(const QString &column, const QVariant &value) {
        ModelLocalAuthValues values;
        values.dbAccessId = 1;
        values.accessToken = QStringLiteral("stored session");
        for (AppSetting setting : allAppSettings)
            values.setValue(settingKey(setting), QStringLiteral("0"));
        // This has to come after the loop, which writes "0" to the same column. The other way
        // round, storeRow(key, "1") would leave a row of zeros.
        values.setValue(column, value);
        LocalDatabaseServices::addAuthValues(values);
    }

    // A missing preference becomes "(none)", so a comparison with "0" or "1" fails with a readable
    // message and absence is never mistaken for a stored "0".
    static QString preference(AppSetting setting) {
        return PreferenceStore::get(settingKey(setting)).value_or(QStringLiteral("(none)"));
    }

    // Reads the session row afresh on every call. "(no row)" keeps a signed-out state apart from a
    // row whose column is empty.
    static QString column(AppSetting setting) {
        const auto row = LocalDatabaseServices::getAuthValues();
        return row ? row->value(settingKey(setting)).toString() : QStringLiteral("(no row)");
    }

    // Builds a new screen on the fixture's holders, so the stores must be filled before the call.
    // The caller owns the screen and must let it go before the holders. The wait is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<ScreenAppSettings> open() {
        auto screen = std::make_unique<ScreenAppSettings>(holders->theme, holders->autoCopy);
        screen->resize(560, 600);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen;
    }

    // Made afresh for each case, and gone after the screens handed them.
    std::unique_ptr<AppHolders> holders;
};

// Whether the screen shows a setting as on.
bool shownOn(const ScreenAppSettings &screen, AppSetting setting) {
    switch (setting) {
    case AppSetting::DarkMode:
        // Exactly one theme is selected once loaded.
        EXPECT_NE(screen.darkModeButton()->isChecked(), screen.lightModeButton()->isChecked());
        return screen.darkModeButton()->isChecked();
    case AppSetting::AutoCopy:
        return screen.autoCopyBox()->isChecked();
    case AppSetting::Background:
        return screen.backgroundBox()->isChecked();
    case AppSetting::Sound:
        return screen.soundBox()->isChecked();
    }
    // Reached only by a value outside the four cases above; the function still has to return
    // something for it.
    return false;
}
} // namespace

TEST_F(AppSettingsTest, EachSettingIsShownAsTheStoresHoldIt) {
    struct Case {
        const char *name;
        std::optional<QVariant> column; // no value: no session row
        std::optional<QString> preference;
        bool on;
    };
    // Taken together the rows describe an "or": a setting is on when its preference or its column
    // holds 1. Preference "0" beside column "1" is therefore still on, and "0" in both is off. The
    // integer 1 counts like the text "1", while the text "true" does not count.
    const Case cases[] = {
        {"signed out: no row, no preference", std::nullopt, std::nullopt, false},
        {"column 0, no preference", QStringLiteral("0"), std::nullopt, false},
        {"column 1, no preference", QStringLiteral("1"), std::nullopt, true},
        {"column holding the integer 1", 1, std::nullopt, true},
        {"preference 1 without a row", std::nullopt, QStringLiteral("1"), true},
        {"preference 1 over column 0", QStringLiteral("0"), QStringLiteral("1"), true},
        {"preference 0 does not override column 1", QStringLiteral("1"), QStringLiteral("0"), true},
        {"both 0", QStringLiteral("0"), QStringLiteral("0"), false},
        {"a preference other than 1", std::nullopt, QStringLiteral("true"), false},
    };
    for (AppSetting setting : allAppSettings) {
        for (const Case &c : cases) {
            // Without this, "preference 1 without a row" would find the row that the integer case
            // before it stored, and would pass because of the column instead of the preference.
            clearStores();
            if (c.column) storeRow(settingKey(setting), *c.column);
            if (c.preference) PreferenceStore::set(settingKey(setting), *c.preference);
            const auto screen = open();
            EXPECT_EQ(shownOn(*screen, setting), c.on)
                << settingKey(setting).toStdString() << ": " << c.name;
        }
    }
}

TEST_F(AppSettingsTest, SignedOutEverythingIsOffAndTheLightThemeIsSelected) {
    const auto screen = open();
    // The auto-start box belongs in this list although neither store holds it: SetUp() has turned
    // launch at startup off.
    for (QCheckBox *box : {screen->autoCopyBox(), screen->autoStartBox(), screen->backgroundBox(),
                           screen->soundBox()})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(screen->lightModeButton()->isChecked());
    EXPECT_FALSE(screen->darkModeButton()->isChecked());
    EXPECT_EQ(screen->isDarkChoice(), false);
}

TEST_F(AppSettingsTest, ATickIsShownAtOnceAndKeptInBothStores) {
    struct Case {
        AppSetting setting;
        // A function and not a pointer, because the screen that owns the box is made anew for each
        // case, after this table.
        std::function<QCheckBox *(ScreenAppSettings &)> box;
    };
    const Case cases[] = {
        {AppSetting::Sound, [](ScreenAppSettings &s) { return s.soundBox(); }},
        {AppSetting::Background, [](ScreenAppSettings &s) { return s.backgroundBox(); }},
        {AppSetting::AutoCopy, [](ScreenAppSettings &s) { return s.autoCopyBox(); }},
    };
    for (const Case &c : cases) {
        const std::string name = settingKey(c.setting).toStdString();
        clearStores();
        // The row has to exist before the tick. Without one, column() would answer "(no row)" and
        // the column half of the check could not succeed.
        storeRow(settingKey(c.setting), QStringLiteral("0"));
        const auto screen = open();
        QCheckBox *box = c.box(*screen);
        // No wait follows the click, so the new value must be readable from both stores, and from
        // readSetting(), by the time the click returns.
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(box->isChecked()) << name;
        EXPECT_EQ(preference(c.setting), QStringLiteral("1")) << name;
        EXPECT_EQ(column(c.setting), QStringLiteral("1")) << name;
        EXPECT_TRUE(PreferenceStore::readSetting(c.setting)) << name;
        // Auto copy also has a flag in its holder, which must follow the box in both directions,
        // not just the stores.
        if (c.setting == AppSetting::AutoCopy) EXPECT_TRUE(holders->autoCopy.isAutoCopyEnabled);

        // The second click shows that switching off stores "0" in both places; it does not remove
        // the preference, which would read "(none)".
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_FALSE(box->isChecked()) << name;
        EXPECT_EQ(preference(c.setting), QStringLiteral("0")) << name;
        EXPECT_EQ(column(c.setting), QStringLiteral("0")) << name;
        EXPECT_FALSE(PreferenceStore::readSetting(c.setting)) << name;
        if (c.setting == AppSetting::AutoCopy) EXPECT_FALSE(holders->autoCopy.isAutoCopyEnabled);
        // The other settings are left alone.
        for (AppSetting other : allAppSettings)
            if (other != c.setting)
                EXPECT_EQ(column(other), QStringLiteral("0")) << settingKey(other).toStdString();
    }
}

// Another program holding the database locked never holds the window: each tick is shown and
// read back at once, and reaches the file when the lock goes.
TEST_F(AppSettingsTest, ALockedDatabaseNeverHoldsTheWindow) {
    // Whichever column is named, a value of "0" leaves all four at "0", the starting point for the
    // "1111" expected at the end.
    storeRow(settingKey(AppSetting::Sound), QStringLiteral("0"));
    const auto screen = open();
    // The longest time the event loop went without turning, from a timer that asks every 5 ms.
    QElapsedTimer sinceLastTurn;
    qint64 longestGap = 0;
    int turns = 0;
    QTimer turning;
    // restart() returns the time since the previous timeout and starts counting again, so the
    // largest value is the longest pause between two turns. Timeouts at 5, 10 and 60 ms give 5, 5
    // and 50, and longestGap becomes 50.
    QObject::connect(&turning, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceLastTurn.restart());
        ++turns;
    });
    {
        // Held until the end of this block. Everything inside happens while the file is locked,
        // and the wait for "1111" comes after the block.
        AnotherProgramsLock lock;
        // The clock must be running before the timer first fires, because restart() on a clock
        // that was never started gives no defined result.
        sinceLastTurn.start();
        turning.start(5);
        for (QCheckBox *box :
             {screen->soundBox(), screen->backgroundBox(), screen->autoCopyBox()}) {
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_TRUE(box->isChecked()) << box->accessibleName().toStdString();
        }
        // The theme is the fourth setting; with it all four have gone from 0 to 1 under the lock.
        QTest::mouseClick(screen->darkModeButton(), Qt::LeftButton);
        for (AppSetting setting : allAppSettings)
            EXPECT_TRUE(PreferenceStore::readSetting(setting)) << settingKey(setting).toStdString();
        // The changes are tried again while the lock stays.
        EXPECT_TRUE(QTest::qWaitFor([&] { return turns >= 60; }, 5000));
        // Reads the file and not the app's own view of it. The file still says 0 while
        // readSetting() already answers true, which shows that the value read back did not come
        // from there.
        EXPECT_EQ(valueInTheFile(QStringLiteral("SELECT isSound FROM authentication")).toInt(), 0);
    }
    std::cout << "[ locked ] the longest the window waited: " << longestGap << " ms\n";
    // In SQL "||" joins texts, so "1111" appears only when all four columns hold 1. One change
    // that never arrived, say isSound, would give "0111" and run into the time-out.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return valueInTheFile(QStringLiteral("SELECT isSound || isBackground || isAutoCopy || "
                                                 "isDarkMode FROM authentication"))
                       .toString() == QStringLiteral("1111");
        },
        5000));
}

TEST_F(AppSettingsTest, EachThemeChangeTogglesTheThemeOnceAndSurvivesARestart) {
    // As a sign-in leaves them.
    storeRow(QStringLiteral("isDarkMode"), QStringLiteral("0"));
    PreferenceStore::writeSetting(AppSetting::DarkMode, false);
    ThemeProvider &theme = holders->theme;
    // Connected before the screen opens, so a theme change caused by merely loading the screen
    // would be counted too and fail the first step, which expects 0.
    QSignalSpy toggles(&theme, &ThemeProvider::changed);
    const auto screen = open();

    struct Step {
        const char *name;
        bool clickDark;
        // A running total, as the spy is never cleared: 0, 1, 1, 2, 3. Reselecting the current
        // theme must leave it where it was.
        int togglesSoFar;
        bool dark;
    };
    const Step steps[] = {
        {"reselecting Light Mode", false, 0, false}, {"choosing Dark Mode", true, 1, true},
        {"reselecting Dark Mode", true, 1, true},    {"choosing Light Mode", false, 2, false},
        {"choosing Dark Mode again", true, 3, true},
    };
    for (const Step &step : steps) {
        QRadioButton *button =
            step.clickDark ? screen->darkModeButton() : screen->lightModeButton();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(toggles.count(), step.togglesSoFar) << step.name;
        EXPECT_EQ(theme.isDark(), step.dark) << step.name;
        EXPECT_EQ(screen->darkModeButton()->isChecked(), step.dark) << step.name;
        EXPECT_EQ(screen->lightModeButton()->isChecked(), !step.dark) << step.name;
        const QString stored = step.dark ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(preference(AppSetting::DarkMode), stored) << step.name;
        EXPECT_EQ(column(AppSetting::DarkMode), stored) << step.name;
        // What the next start reads to pick its theme.
        EXPECT_EQ(PreferenceStore::readSetting(AppSetting::DarkMode), step.dark) << step.name;
    }
    // The screen stays and is painted in the new theme.
    EXPECT_EQ(Styles::getDialogBackgroundColor(), Styles::darkDialogColor);
}

TEST_F(AppSettingsTest, AutoStartIsAskedOfTheSystemEachTimeTheScreenOpens) {
    // The desktop entry in the user's autostart folder. The test checks the box against this file,
    // and removes it to change the answer without the app taking part.
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/autostart/Relavo.desktop");
    {
        // The block closes the first screen before the next one opens, so the tick seen afterwards
        // was read by a new screen and not kept by the old one.
        const auto screen = open();
        EXPECT_FALSE(screen->autoStartBox()->isChecked());
        QTest::mouseClick(screen->autoStartBox(), Qt::LeftButton);
        EXPECT_TRUE(screen->autoStartBox()->isChecked());
        EXPECT_TRUE(QFile::exists(entry));
        // Nothing of it is stored by the app.
        EXPECT_FALSE(PreferenceStore::get(QStringLiteral("isAutoStart")).has_value());
    }
    EXPECT_TRUE(open()->autoStartBox()->isChecked());

    // The system's answer, not a remembered one: the entry removed behind the app's back.
    ASSERT_TRUE(QFile::remove(entry));
    EXPECT_FALSE(open()->autoStartBox()->isChecked());

    // This time the entry is made without a screen, so the box has to find it when it loads; the
    // click then unticks it and the file must go.
    LaunchAtStartup::enable();
    {
        const auto screen = open();
        EXPECT_TRUE(screen->autoStartBox()->isChecked());
        QTest::mouseClick(screen->autoStartBox(), Qt::LeftButton);
        EXPECT_FALSE(QFile::exists(entry));
    }
    EXPECT_FALSE(open()->autoStartBox()->isChecked());
}

// --- the settings acting in the running app ----------------------------------------------------

namespace {
class AppSettingsInFrameTest : public testing::Test {
  protected:
    // The host has to be running before its settings can be opened, and the page must be open
    // before the screen can be found in it. A failed ASSERT here keeps the test body from using a
    // null screen.
    void SetUp() override {
        ASSERT_TRUE(host.start()) << host.client.service().log().toStdString();
        host.openSettings(int(SettingsPage::General));
        screen = host.detail<ScreenAppSettings>();
        ASSERT_TRUE(screen);
    }

    // Takes the texts from the requests the service recorded, in their order, and keeps the clip
    // inserts only. Missing keys read as empty, so requests of another shape do not throw.
    std::vector<QString> uploadedTexts() {
        std::vector<QString> texts;
        for (const Json &request : host.client.requests())
            if (request.value("path", "") == "/api/Clip/Insert")
                texts.push_back(QString::fromStdString(request["body"].value("Content", "")));
        return texts;
    }

    SettingsHost host;
    // Looked up in SetUp() and never deleted by the fixture.
    ScreenAppSettings *screen = nullptr;
};
} // namespace

TEST_F(AppSettingsInFrameTest, ACopyIsUploadedByItselfOnlyOnceAutoCopyIsTicked) {
    ClipCapture &capture = host.frame->capture();
    ASSERT_FALSE(screen->autoCopyBox()->isChecked()); // a sign-in turns it off

    QGuiApplication::clipboard()->setText(QStringLiteral("copied before ticking"));
    // The capture has seen it (the "Add" button lights up) and left it for "Add".
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.noNewCopy; }));

    QTest::mouseClick(screen->autoCopyBox(), Qt::LeftButton);
    QGuiApplication::clipboard()->setText(QStringLiteral("copied after ticking"));
    // Waits for the first upload to arrive, not for a fixed time. The comparison is with the whole
    // list, so an extra upload of the earlier copy fails it as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !uploadedTexts().empty(); }, 10000));
    // Uploads leave in the order of the copies, so the first copy was never sent.
    EXPECT_EQ(uploadedTexts(), std::vector<QString>{QStringLiteral("copied after ticking")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.navigator->top() == host.frame.data(); }));
}
