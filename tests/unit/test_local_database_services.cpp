/*
 * Checks that the sign-in row kept in the SQLite file is written, changed, removed and read back
 * correctly, also when the file is damaged or locked. LocalDatabaseServices is called through
 * static methods, so the open database and the waiting changes belong to the process and not to a
 * test object, and initDatabase has to come before the calls on the row. What the service reports
 * is compared with valueInTheFile, which queries the file's own content, since a waiting change
 * shows in getAuthValues before it is in the file.
 */
#include "services/local_database_services.h"
#include "support/database_from_outside.h"
#include "services/preference_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {
// A row with the token under test and fixed fillers; the texts called encrypted are never
// decrypted here. The dbAccessId is 1 each time, so a second add meets the row of the first, and
// an invalid QVariant, the default date, stands for an absent field.
ModelLocalAuthValues rowWith(const QString &token, const QVariant &planRegisterDate = {}) {
    ModelLocalAuthValues values;
    values.dbAccessId = 1;
    values.id = QStringLiteral("encrypted-id");
    values.planRegisterDate = planRegisterDate;
    values.accessToken = token;
    values.isAuthenticated = QStringLiteral("encrypted-1");
    values.isDarkMode = QStringLiteral("0");
    values.isAutoCopy = QStringLiteral("0");
    values.isBackground = QStringLiteral("0");
    values.isSound = QStringLiteral("0");
    return values;
}

class LocalDatabaseTest : public testing::Test {
  protected:
    void SetUp() override { LocalDatabaseServices::initDatabase(); }
};

// The token and the sound setting as the file holds them.
QString storedRow() {
    // Both columns come from one query, so a poll cannot pair the token of one change with the
    // sound of another.
    const QVariant row = valueInTheFile(
        QStringLiteral("SELECT accessToken || ' sound ' || isSound FROM authentication"));
    return row.isValid() ? row.toString() : QStringLiteral("no row");
}
} // namespace

TEST_F(LocalDatabaseTest, CreatesTheFileWithTheExactTableAndSchemaVersion) {
    EXPECT_TRUE(QFile::exists(LocalDatabaseServices::databasePath()));
    EXPECT_TRUE(LocalDatabaseServices::databasePath().endsWith(
        QStringLiteral("/Documents/rv_database.db")));
    // SQLite keeps the text of the CREATE statement in sqlite_master, so the schema is compared
    // word for word.
    EXPECT_EQ(valueInTheFile(
                  QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'authentication'"))
                  .toString(),
              LocalDatabaseServices::createTableStatement());
    EXPECT_EQ(valueInTheFile(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
}

TEST_F(LocalDatabaseTest, AddInsertsOnceThenUpdatesTheSameRow) {
    LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("first")));
    LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("second")));
    EXPECT_EQ(valueInTheFile(QStringLiteral("SELECT COUNT(*) FROM authentication")).toInt(), 1);
    const auto row = LocalDatabaseServices::getAuthValues();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessToken.toString(), QStringLiteral("second"));
    EXPECT_EQ(row->dbAccessId.typeId(), QMetaType::LongLong);
    EXPECT_EQ(row->dbAccessId.toLongLong(), 1);
    // An absent field goes in as SQL NULL.
    EXPECT_TRUE(row->planRegisterDate.isNull());
}

TEST_F(LocalDatabaseTest, SettingsColumnsHoldIntegers) {
    LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("token")));
    // rowWith gives the setting as the text "0"; the file must hold a number nonetheless.
    EXPECT_EQ(
        valueInTheFile(QStringLiteral("SELECT typeof(isSound) FROM authentication")).toString(),
        QStringLiteral("integer"));
    LocalDatabaseServices::updateDarkMode(true);
    const auto row = LocalDatabaseServices::getAuthValues();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->isDarkMode.typeId(), QMetaType::LongLong);
    EXPECT_EQ(row->isDarkMode.toString(), QStringLiteral("1"));
}

// An update must not create a row: one holding only a setting would have no token, which
// addAuthValues refuses.
TEST_F(LocalDatabaseTest, UpdatesWithoutARowChangeNothing) {
    EXPECT_NO_THROW(LocalDatabaseServices::updateSound(true));
    EXPECT_NO_THROW(LocalDatabaseServices::updateBackgroundRunning(true));
    EXPECT_NO_THROW(LocalDatabaseServices::updateAutoCopy(true));
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
}

TEST_F(LocalDatabaseTest, DeleteRemovesTheRow) {
    LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("token")));
    LocalDatabaseServices::deleteAuthValue();
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
}

TEST_F(LocalDatabaseTest, RefusesRowsItCannotStore) {
    ModelLocalAuthValues withoutToken = rowWith(QStringLiteral("token"));
    // An invalid QVariant goes in as SQL NULL, which the plan date may be but the token may not.
    withoutToken.accessToken = QVariant();
    EXPECT_THROW(LocalDatabaseServices::addAuthValues(withoutToken), DatabaseError);
    ModelLocalAuthValues textId = rowWith(QStringLiteral("token"));
    textId.dbAccessId = QStringLiteral("1; DROP TABLE authentication");
    EXPECT_THROW(LocalDatabaseServices::addAuthValues(textId), DatabaseError);
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
}

TEST_F(LocalDatabaseTest, TextsWithQuotesAreStoredAsGiven) {
    // Pasted into a statement as they are, the quote would end the text and the dashes would
    // comment out the rest; both texts have to come back unchanged.
    ModelLocalAuthValues values = rowWith(QStringLiteral("it's \"quoted\"; --"));
    values.name = QStringLiteral("O'Brien");
    LocalDatabaseServices::addAuthValues(values);
    const auto row = LocalDatabaseServices::getAuthValues();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessToken.toString(), QStringLiteral("it's \"quoted\"; --"));
    EXPECT_EQ(row->name.toString(), QStringLiteral("O'Brien"));
}

// Written without the fixture, because its SetUp would open the database before the notes are in
// its place.
TEST(LocalDatabaseFileTest, AFileThatIsNotADatabaseIsMovedAsideWholeAndReplaced) {
    const QString path = LocalDatabaseServices::databasePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 35 bytes 200 times, 7000 in all, so that a kept file cut short would show in the comparison.
    const QByteArray content = QByteArray("these are my notes, not a database\n").repeated(200);
    file.write(content);
    file.close();
    const DatabaseOpening opening = LocalDatabaseServices::initDatabase();
    ASSERT_EQ(opening.outcome, DatabaseOpening::Outcome::Replaced);
    EXPECT_TRUE(opening.movedTo.startsWith(path + QStringLiteral(".damaged-")));
    QFile kept(opening.movedTo);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
    EXPECT_NO_THROW(LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("token"))));

    // A second damaged file in the same second gets a name of its own.
    LocalDatabaseServices::deleteAuthValue();
    // The database just made is still open on this path; it is let go before the file is
    // overwritten.
    LocalDatabaseServices::closeDatabase();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const DatabaseOpening again = LocalDatabaseServices::initDatabase();
    ASSERT_EQ(again.outcome, DatabaseOpening::Outcome::Replaced);
    EXPECT_NE(again.movedTo, opening.movedTo);
    EXPECT_TRUE(QFile::exists(opening.movedTo));
}

// The dark-mode flag: preference "1" wins, else the row's column, else off.
TEST_F(LocalDatabaseTest, ThemeIsReadFromPreferenceThenRow) {
    struct Case {
        const char *preference; // nullptr: absent
        const char *rowValue;   // nullptr: no row
        bool expected;
    };
    // A "0" preference does not settle the matter: with "1" in the row the result is on. Only "1"
    // counts as on, so "yes" without a row gives off.
    const Case cases[] = {
        {nullptr, nullptr, false}, {"1", nullptr, true},  {nullptr, "1", true},
        {"0", "1", true},          {nullptr, "0", false}, {"yes", nullptr, false},
    };
    for (const Case &c : cases) {
        // Both stores outlive a pass of the loop, so each case starts by emptying them.
        PreferenceStore::removeAll();
        LocalDatabaseServices::deleteAuthValue();
        if (c.preference)
            PreferenceStore::set(QStringLiteral("isDarkMode"), QString::fromUtf8(c.preference));
        if (c.rowValue) {
            ModelLocalAuthValues values = rowWith(QStringLiteral("token"));
            values.isDarkMode = QString::fromUtf8(c.rowValue);
            LocalDatabaseServices::addAuthValues(values);
        }
        EXPECT_EQ(PreferenceStore::readSetting(AppSetting::DarkMode), c.expected)
            << "preference " << (c.preference ? c.preference : "absent") << ", row "
            << (c.rowValue ? c.rowValue : "absent");
    }
}

// Another program holding the file locked never makes a call wait for it: the changes wait
// in their order, reads answer with what they will make of the row, and all of them reach
// the file once the lock goes.
TEST_F(LocalDatabaseTest, ChangesThatFindTheFileLockedWaitInTheirOrder) {
    LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("first")));
    {
        // SQLite's exclusive lock shuts out readers as well unless the file is in WAL mode, so the
        // reads below cannot count on the file.
        AnotherProgramsLock lock(AnotherProgramsLock::Kind::Exclusive);
        QElapsedTimer longest;
        longest.start();
        // In this order the row ends as "second" with the sound on; any other order differs.
        EXPECT_EQ(LocalDatabaseServices::deleteAuthValue(), DatabaseWrite::Waiting);
        // The file still has the row "first"; the answer already takes the waiting removal into
        // account.
        EXPECT_FALSE(LocalDatabaseServices::getAuthValues());
        EXPECT_EQ(LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("second"))),
                  DatabaseWrite::Waiting);
        EXPECT_EQ(LocalDatabaseServices::updateSound(true), DatabaseWrite::Waiting);
        EXPECT_EQ(PreferenceStore::readSetting(AppSetting::Sound), true);
        const auto row = LocalDatabaseServices::getAuthValues();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->accessToken.toString(), QStringLiteral("second"));
        std::cout << "[ locked ] the calls above took " << longest.elapsed() << " ms together\n";
        // Still locked after a few tries on the timer.
        QTest::qWait(200);
        // False means that changes are still waiting when the 50 ms are over; the call must not
        // drop them, as they are expected in the file below.
        EXPECT_FALSE(LocalDatabaseServices::storeWaitingChanges(std::chrono::milliseconds(50)));
    }
    // qWaitFor runs the event loop, which lets the service's timer store the changes now that the
    // lock ended with its block.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return storedRow() == QStringLiteral("second sound 1"); }, 5000))
        << storedRow().toStdString();
    // Nothing waits any more: a change goes straight to the file.
    EXPECT_EQ(LocalDatabaseServices::updateSound(false), DatabaseWrite::Stored);
    EXPECT_EQ(storedRow(), QStringLiteral("second sound 0"));
}

// At the end of the process the lock is waited for: changes left waiting are stored then.
TEST_F(LocalDatabaseTest, WaitingChangesAreStoredAtTheEndOnceTheLockGoes) {
    LocalDatabaseServices::addAuthValues(rowWith(QStringLiteral("first")));
    AnotherProgramsLock lock;
    ASSERT_EQ(LocalDatabaseServices::updateSound(true), DatabaseWrite::Waiting);
    lock.release();
    // No event loop runs between the release and this call, so the timer cannot have done the work
    // and the call itself has to write the change.
    EXPECT_TRUE(LocalDatabaseServices::storeWaitingChanges(std::chrono::milliseconds(2000)));
    EXPECT_EQ(storedRow(), QStringLiteral("first sound 1"));
}
