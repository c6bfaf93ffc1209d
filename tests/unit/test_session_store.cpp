/*
 * Follows a sign-in through its two copies, the database row and the preferences, and checks how a
 * start treats them when both, one or neither is there. A test typically writes with
 * saveAuhResponseLocally from a provider that is then destroyed, changes or removes a copy, and
 * lets a new AuthProvider read with checkAuthStatus, so the stores are the only link between the
 * two. Both copies hold the same encrypted texts, while the settings stay as plain "0" or "1". The
 * fixture opens the database first, since the row cannot be written without it.
 */
#include "data/providers/app_holders.h"
#include "data/providers/theme_provider.h"
#include "platform/launch_at_startup.h"
#include "services/encryption_service.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "services/session_store.h"
#include "support/database_from_outside.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Each key names both a preference and a field of the row, so one loop can check the two.
const QStringList settingKeys = {"isDarkMode", "isAutoCopy", "isBackground", "isSound"};

// The name has a letter outside ASCII, so that the way through encryption and back is tested for
// more than plain ASCII; false is used beside true so that a flag read as a constant would show.
ModelAuthResponse signIn() {
    ModelUserDetails user;
    user.id = 42;
    user.name = QStringLiteral("Ada Ömer");
    user.email = QStringLiteral("ada@example.test");
    user.status = QStringLiteral("Active");
    user.isVerified = true;
    user.stripeCustomerId = QStringLiteral("cus_1");
    user.planId = 2;
    user.planRegisterDate = QString(); // empty: stored as "null"
    user.planExpireDate = QStringLiteral("2027-01-01T00:00:00");
    ModelPlanDetails plan;
    plan.id = 2;
    plan.planName = QStringLiteral("Standard");
    plan.clipCount = 500;
    plan.deviceCount = 3;
    plan.userGroupCount = 1;
    plan.price = 4.99;
    plan.hasAds = false;
    plan.hasScanner = true;
    plan.hasWebPortal = true;
    plan.hasWebPortalAds = false;
    plan.stripePackage = QStringLiteral("std");
    return ModelAuthResponse{user, plan, QStringLiteral("token-abc")};
}

QString decryptedPreference(const QString &key) {
    return EncryptionService::decrypt(PreferenceStore::get(key).value_or(QString()));
}

// Read through QSettings directly, so that a key the session code does not know of shows up too.
// Format, scope and names have to match those PreferenceStore uses, or the list is empty whatever
// is stored.
QStringList allPreferenceKeys() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Relavo"),
                     QStringLiteral("Relavo"))
        .allKeys();
}

class SessionStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        LocalDatabaseServices::initDatabase();
        holders = std::make_unique<AppHolders>(false);
        holders->theme.applyTheme();
        LaunchAtStartup::setup(QStringLiteral("Relavo"), QStringLiteral("/opt/relavo/Relavo"));
    }
    void TearDown() override { holders.reset(); }

    // A stored sign-in as a fresh holder (a new start) would find it.
    void storeSignIn() {
        // Destroyed at the end of the call, so nothing it holds in memory can reach the provider
        // that reads.
        AuthProvider writer;
        writer.saveAuhResponseLocally(signIn());
    }

    std::unique_ptr<AppHolders> holders;
};
} // namespace

TEST_F(SessionStoreTest, StoredSignInIsRestoredWithEveryValue) {
    storeSignIn();
    AuthProvider auth;
    QSignalSpy spy(&auth, &AuthProvider::changed);
    auth.checkAuthStatus();
    EXPECT_TRUE(auth.isAuthenticated);
    EXPECT_EQ(spy.count(), 1);
    ASSERT_TRUE(auth.authResponse && auth.authResponse->user && auth.authResponse->plan);
    const ModelUserDetails &user = *auth.authResponse->user;
    EXPECT_EQ(user.id, 42);
    EXPECT_EQ(user.name, QStringLiteral("Ada Ömer"));
    EXPECT_EQ(user.isVerified, true);
    EXPECT_EQ(user.planRegisterDate, QString()); // "null" comes back as an empty date
    EXPECT_EQ(user.planExpireDate, QStringLiteral("2027-01-01T00:00:00"));
    const ModelPlanDetails &plan = *auth.authResponse->plan;
    EXPECT_EQ(plan.id, 2);
    EXPECT_EQ(plan.clipCount, 500);
    EXPECT_DOUBLE_EQ(plan.price.value_or(0), 4.99);
    EXPECT_EQ(plan.hasScanner, true);
    EXPECT_EQ(plan.hasAds, false);
    EXPECT_EQ(auth.authResponse->accessToken, QStringLiteral("token-abc"));
    EXPECT_EQ(auth.checkUserAccessToken(), QStringLiteral("token-abc"));
}

TEST_F(SessionStoreTest, SignInStoresEncryptedValuesAndResetsTheSettings) {
    // Set to "1" first, so the "0" found later must come from the sign-in and not from a default.
    PreferenceStore::set(QStringLiteral("isDarkMode"), QStringLiteral("1"));
    PreferenceStore::set(QStringLiteral("isSound"), QStringLiteral("1"));
    storeSignIn();
    const auto row = LocalDatabaseServices::getAuthValues();
    ASSERT_TRUE(row);
    for (const QString &key : settingKeys) {
        EXPECT_EQ(PreferenceStore::get(key), QStringLiteral("0")) << key.toStdString();
        EXPECT_EQ(row->value(key).toString(), QStringLiteral("0")) << key.toStdString();
    }
    // Nothing secret is kept in the clear, and both copies hold the same texts.
    EXPECT_NE(PreferenceStore::get(QStringLiteral("accessToken")), QStringLiteral("token-abc"));
    // Compared while encrypted: a start copies these texts from one store to the other as they
    // stand.
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("accessToken")), row->accessToken.toString());
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("userId")), row->id.toString());
    EXPECT_EQ(decryptedPreference(QStringLiteral("planRegisterDate")), QStringLiteral("null"));
    EXPECT_EQ(decryptedPreference(QStringLiteral("price")), QStringLiteral("4.99"));
    EXPECT_EQ(decryptedPreference(QStringLiteral("is_authenticated")), QStringLiteral("1"));
}

TEST_F(SessionStoreTest, RowWithoutPreferencesWritesThePreferencesAgain) {
    storeSignIn();
    // Taken before the restore, so that the preferences are compared with what the row held at
    // sign-in.
    const auto row = LocalDatabaseServices::getAuthValues();
    PreferenceStore::removeAll();
    AuthProvider auth;
    auth.checkAuthStatus();
    EXPECT_TRUE(auth.isAuthenticated);
    // Written back still encrypted: the very texts of the row.
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("accessToken")), row->accessToken.toString());
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("is_authenticated")),
              row->isAuthenticated.toString());
    EXPECT_EQ(PreferenceStore::get(QStringLiteral("isSound")), QStringLiteral("0"));
}

TEST_F(SessionStoreTest, PreferencesWithoutRowWriteTheRowAgain) {
    storeSignIn();
    const auto original = LocalDatabaseServices::getAuthValues();
    LocalDatabaseServices::deleteAuthValue();
    // The sign-in left this at "0", in the removed row too, so the "1" in the new row can only
    // come from the preferences.
    PreferenceStore::set(QStringLiteral("isAutoCopy"), QStringLiteral("1"));
    AuthProvider auth;
    auth.checkAuthStatus();
    EXPECT_TRUE(auth.isAuthenticated);
    const auto row = LocalDatabaseServices::getAuthValues();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessToken.toString(), original->accessToken.toString());
    EXPECT_EQ(row->isAutoCopy.toString(), QStringLiteral("1"));
    EXPECT_EQ(row->isSound.toString(), QStringLiteral("0"));
}

TEST_F(SessionStoreTest, UndecryptableRowStartsSignedOutWithoutNotifying) {
    storeSignIn();
    // With the preferences gone the row is the only copy, so nothing can stand in for the damaged
    // value.
    PreferenceStore::removeAll();
    ModelLocalAuthValues damaged = *LocalDatabaseServices::getAuthValues();
    damaged.isAuthenticated = QStringLiteral("not base64 at all!");
    LocalDatabaseServices::addAuthValues(damaged);
    AuthProvider auth;
    QSignalSpy spy(&auth, &AuthProvider::changed);
    EXPECT_NO_THROW(auth.checkAuthStatus());
    EXPECT_FALSE(auth.isAuthenticated);
    EXPECT_FALSE(auth.authResponse);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SessionStoreTest, StoredTextsThatAreNotNumbersReadAsZero) {
    AuthProvider auth;
    ModelLocalAuthValues values;
    // The values are given in the clear, as saveLocalValuesInState takes them. "12.0" is not the
    // text of a whole number, so it gives 0 and not 12.
    values.id = QStringLiteral("12.0");
    values.planId = QStringLiteral("null");
    values.clipCount = QStringLiteral("many");
    values.price = QStringLiteral("null");
    values.planRegisterDate = QStringLiteral("null");
    values.accessToken = QStringLiteral("t");
    auth.saveLocalValuesInState(values);
    ASSERT_TRUE(auth.authResponse);
    EXPECT_EQ(auth.authResponse->user->id, 0);
    EXPECT_EQ(auth.authResponse->user->planId, 0);
    EXPECT_EQ(auth.authResponse->plan->clipCount, 0);
    EXPECT_EQ(auth.authResponse->plan->price, 0.0);
    EXPECT_EQ(auth.authResponse->user->planRegisterDate, QString());
}

TEST_F(SessionStoreTest, NoSessionGivesAnEmptyToken) {
    AuthProvider auth;
    EXPECT_EQ(auth.checkUserAccessToken(), QString());
    auth.checkAuthStatus();
    EXPECT_FALSE(auth.isAuthenticated);
}

TEST_F(SessionStoreTest, ARemovalLeavesNeitherCopyNorAnyPreference) {
    storeSignIn();
    // A dark-theme choice is a preference too.
    ThemeProvider &theme = holders->theme;
    // Toggled after the sign-in, which would have reset the setting to "0".
    theme.toggleThemeMode();
    ASSERT_TRUE(theme.isDark());
    ASSERT_TRUE(holders->auth.checkAuthStatus());
    ASSERT_TRUE(holders->auth.isAuthenticated);

    const SessionStore::Removal removal = SessionStore::remove();
    EXPECT_TRUE(removal.ended);
    EXPECT_TRUE(removal.problems.isEmpty());
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues());
    EXPECT_TRUE(allPreferenceKeys().isEmpty()) << allPreferenceKeys().join(',').toStdString();
    EXPECT_EQ(SessionStore::storedAccessToken(), QString());
}

// A sign-out while another program holds the database locked: the row's removal waits for the
// lock, and a start before it lands (the process killed meanwhile) still finds the session
// ended and removes the row then.
TEST_F(SessionStoreTest, ASignOutWhoseRowWaitsForALockIsNotUndoneByAKill) {
    storeSignIn();
    AuthProvider &auth = holders->auth;
    auth.checkAuthStatus();
    ASSERT_TRUE(auth.isAuthenticated);
    {
        AnotherProgramsLock lock;
        // The session counts as ended although the row is still in the file, and a provider that
        // had it in memory no longer gives out its token.
        EXPECT_TRUE(SessionStore::remove().ended);
        EXPECT_EQ(auth.checkUserAccessToken(), QString());
    }
    // A new process: the removal that waited never ran.
    LocalDatabaseServices::initDatabase();
    // The premise of the test: the row outlived the sign-out, as no event loop ran after the lock
    // went. Were it gone, the signed-out start below would prove nothing.
    ASSERT_TRUE(LocalDatabaseServices::getAuthValues());
    AuthProvider fresh;
    fresh.checkAuthStatus();
    EXPECT_FALSE(fresh.isAuthenticated);
    // The start finishes the removal instead of copying the row back into the preferences, as it
    // does for a row that merely lost them.
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues());
}
