// Signing in and out while the local stores cannot be written: a sign-in that cannot be stored
// is reported and shown and leaves nothing behind; a sign-out that cannot remove a stored copy
// says so and never leaves a copy that the next start restores without a word.
#include "account_host.h"

#include "screens/auth/account_request.h"
#include "services/encryption_service.h"
#include "services/preference_store.h"
#include "support/database_from_outside.h"
#include "support/read_only_path.h"
#include "support/relavo_process.h"
#include "support/run_task.h"

#include <QSettings>
#include <QSignalSpy>

#include <optional>

namespace {
bool toastContains(const QString &part, int timeoutMs = 15000) {
    return QTest::qWaitFor(
        [&] {
            for (const QString &toast : AccountHost::toasts())
                if (toast.contains(part)) return true;
            return false;
        },
        timeoutMs);
}

QString preferencesFolder() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Relavo"),
                     QStringLiteral("Relavo"))
        .fileName()
        .section(u'/', 0, -2);
}

enum class StoreFault { DatabaseClosed, DatabaseReadOnly, PreferencesReadOnly };

// Puts a fault on the local stores for as long as it lives.
class FaultyStores {
  public:
    explicit FaultyStores(const std::vector<StoreFault> &faults) {
        for (StoreFault fault : faults) {
            switch (fault) {
            case StoreFault::DatabaseClosed:
                LocalDatabaseServices::closeDatabase();
                break;
            case StoreFault::DatabaseReadOnly:
                m_database.emplace(LocalDatabaseServices::databasePath());
                // Opened again, as a start would find it.
                LocalDatabaseServices::initDatabase();
                break;
            case StoreFault::PreferencesReadOnly:
                m_preferences.emplace(preferencesFolder());
                break;
            }
        }
    }
    ~FaultyStores() { release(); }

    bool active() const {
        return (!m_database || m_database->active()) && (!m_preferences || m_preferences->active());
    }

    void release() {
        m_database.reset();
        m_preferences.reset();
        LocalDatabaseServices::initDatabase();
    }

  private:
    std::optional<ReadOnlyPath> m_database;
    std::optional<ReadOnlyPath> m_preferences;
};

// Whatever is stored now, as a fresh start in this home finds it.
bool nextStartRestoresASession() {
    RelavoProcess program(QString::fromLocal8Bit(qgetenv("HOME")));
    const bool answered = QTest::qWaitFor(
        [&] {
            const QString output = program.output();
            return output.contains(QStringLiteral("stored session:")) ||
                   output.contains(QStringLiteral("starting signed out"));
        },
        20000);
    EXPECT_TRUE(answered) << program.output().toStdString();
    return program.output().contains(QStringLiteral("stored session: restored"));
}

// Each case starts from a running root against the stand-in service.
template <typename Base> class WithAccountHost : public Base {
  protected:
    void SetUp() override { ASSERT_TRUE(host.start()); }
    AccountHost host;
};

struct SignInCase {
    StoreFault fault;
    // Part of the error text shown.
    const char *shown;
};

class SignInStoreTest : public WithAccountHost<testing::TestWithParam<SignInCase>> {};
class SignInWhileLockedTest : public WithAccountHost<testing::Test> {};

struct SignOutCase {
    std::vector<StoreFault> faults;
    bool signedOut;
    QString shown;
    bool nextStartRestores;
};

class SignOutStoreTest : public WithAccountHost<testing::TestWithParam<SignOutCase>> {};
} // namespace

TEST_P(SignInStoreTest, ASignInThatCannotBeStoredIsShownAndLeavesNothingBehind) {
    const Json seeded = host.seed(Json::object(), true);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    AuthProvider &auth = host.root->holders().auth;
    QSignalSpy signedIn(&auth, &AuthProvider::signedIn);
    {
        FaultyStores fault({GetParam().fault});
        if (!fault.active()) GTEST_SKIP() << "this file system cannot make a path read-only";
        runTask(auth.CallSingInApi(
            accountRequest(qs(seeded["user"]["email"]), qs(seeded["password"]))));
        EXPECT_TRUE(toastContains(QString::fromUtf8(GetParam().shown)))
            << AccountHost::toasts().join(" | ").toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !host.service.dev("GET", "/dev/exceptions").content().empty();
        })) << "the fault is reported";
    }
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_FALSE(auth.authResponse.has_value());
    EXPECT_TRUE(qobject_cast<SwipeablePageView *>(host.navigator->top())) << "still signing in";
    // Nothing of the sign-in comes back at the next start.
    EXPECT_NE(PreferenceStore::get(QStringLiteral("is_authenticated")),
              EncryptionService::encrypt(QStringLiteral("1")));
    PreferenceStore::flush();
    EXPECT_FALSE(nextStartRestoresASession());
}

// Another program holding the database locked does not fail a sign-in: the user is signed in at
// once, and the row follows when the lock goes.
TEST_F(SignInWhileLockedTest, ASignInIsTakenAndItsRowFollowsWhenTheLockGoes) {
    const Json seeded = host.seed(Json::object(), true);
    host.startChecker();
    ASSERT_TRUE(host.waitForPager());
    AuthProvider &auth = host.root->holders().auth;
    QSignalSpy signedIn(&auth, &AuthProvider::signedIn);
    const auto rows = [] {
        return valueInTheFile(QStringLiteral("SELECT COUNT(*) FROM authentication")).toInt();
    };
    {
        AnotherProgramsLock lock;
        runTask(auth.CallSingInApi(
            accountRequest(qs(seeded["user"]["email"]), qs(seeded["password"]))));
        EXPECT_TRUE(QTest::qWaitFor([&] { return signedIn.count() == 1; }));
        EXPECT_EQ(rows(), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 1; }));
    PreferenceStore::flush();
    EXPECT_TRUE(nextStartRestoresASession());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SignInStoreTest,
    testing::Values(SignInCase{StoreFault::DatabaseClosed, "the local database is not open"},
                    SignInCase{StoreFault::DatabaseReadOnly, "readonly database"}),
    [](const testing::TestParamInfo<SignInCase> &info) {
        switch (info.param.fault) {
        case StoreFault::DatabaseClosed:
            return std::string("DatabaseClosed");
        case StoreFault::DatabaseReadOnly:
            return std::string("DatabaseReadOnly");
        default:
            return std::string("Other");
        }
    });

TEST_P(SignOutStoreTest, ASignOutThatCannotRemoveACopySaysSoAndNeverRestoresSilently) {
    const SignOutCase &c = GetParam();
    const Json seeded = host.seed(Json::object(), true);
    host.storeSession(seeded);
    AuthProvider &auth = host.root->holders().auth;
    ASSERT_TRUE(auth.checkAuthStatus());
    ASSERT_TRUE(auth.isAuthenticated);
    QSignalSpy signedOut(&auth, &AuthProvider::signedOut);

    FaultyStores fault(c.faults);
    if (!fault.active()) GTEST_SKIP() << "this file system cannot make a path read-only";
    EXPECT_EQ(host.root->signOut(SignOutCause::UserRequest), c.signedOut);
    EXPECT_TRUE(toastContains(c.shown)) << AccountHost::toasts().join(" | ").toStdString();
    EXPECT_EQ(signedOut.count(), c.signedOut ? 1 : 0);
    EXPECT_EQ(auth.isAuthenticated, !c.signedOut);
    if (c.signedOut) {
        EXPECT_TRUE(host.waitForPager()) << "the account pages are shown";
        EXPECT_TRUE(Session::storedAccessToken().isEmpty()) << "no token is sent any more";
    }

    // The next start, with the stores still as they are, and once they can be written again.
    EXPECT_EQ(nextStartRestoresASession(), c.nextStartRestores);
    fault.release();
    if (c.signedOut) EXPECT_FALSE(nextStartRestoresASession());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SignOutStoreTest,
    testing::Values(
        SignOutCase{{StoreFault::DatabaseReadOnly}, true, AuthProvider::signOutLeftACopy, false},
        SignOutCase{{StoreFault::PreferencesReadOnly}, true, AuthProvider::signOutLeftACopy, false},
        // Nothing can be written: the user is told and stays signed in, to try again.
        SignOutCase{{StoreFault::DatabaseReadOnly, StoreFault::PreferencesReadOnly},
                    false,
                    AuthProvider::signOutNotCompleted,
                    true}),
    [](const testing::TestParamInfo<SignOutCase> &info) {
        return info.param.faults.size() == 2 ? std::string("NeitherStore")
               : info.param.faults.front() == StoreFault::DatabaseReadOnly
                   ? std::string("DatabaseReadOnly")
                   : std::string("PreferencesReadOnly");
    });
