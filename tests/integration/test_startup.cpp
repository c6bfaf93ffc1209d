/*
 * Starts the real program as a child process on a chosen home folder and judges it by what it
 * prints, its exit code and the database it leaves there. A fresh home is a temporary folder,
 * declared before the process so that the process object is destroyed first and the folder is
 * removed last. Printed lines are the only synchronisation: a test waits for one before it opens
 * the database or starts a second process on the same home.
 */
#include "services/local_database_services.h"
#include "support/relavo_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A home of its own for the program under test, with Documents ready.
struct ProgramHome {
    // dir is already constructed when this body runs, although it is declared last.
    ProgramHome() { QDir().mkpath(documents()); }
    QString path() const { return dir.path(); }
    QString documents() const { return dir.path() + QStringLiteral("/Documents"); }
    QString database() const { return documents() + QStringLiteral("/rv_database.db"); }
    QTemporaryDir dir;
};

// Waited for as the sign that a start has got far enough for its database to be read and for a
// second start to find it.
const QString readyLine = QStringLiteral("start at login enabled");
} // namespace

TEST(StartupTest, FirstStartCreatesTheDatabaseWithItsTableAndVersion) {
    ProgramHome home;
    RelavoProcess program(home.path());
    ASSERT_TRUE(program.waitForOutput(readyLine)) << program.output().toStdString();

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(home.database());
    ASSERT_TRUE(db.open());
    {
        // The inner block destroys the query before the connection is closed, so no statement
        // still holds the database.
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'authentication'")));
        ASSERT_TRUE(query.next());
        // sqlite_master keeps the text of the CREATE statement, so this compares its wording, not
        // just the columns.
        EXPECT_EQ(query.value(0).toString(), LocalDatabaseServices::createTableStatement());
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
    }
    db.close();
}

TEST(StartupTest, SecondStartHandsOverItsArgumentsAndEnds) {
    ProgramHome home;
    RelavoProcess first(home.path());
    ASSERT_TRUE(first.waitForOutput(readyLine)) << first.output().toStdString();

    QElapsedTimer clock;
    clock.start();
    RelavoProcess second(home.path(), {QStringLiteral("--open"), QStringLiteral("notes ü.txt")});
    EXPECT_EQ(second.waitForExit(5000), 0) << second.output().toStdString();
    // The clock started before the process was created, so the limit covers its whole life; the
    // 5000 ms above only bound the wait.
    EXPECT_LT(clock.elapsed(), 1000);
    // The first process prints what it was handed as a compact JSON array, and the ü shows that
    // text outside ASCII survives the way.
    EXPECT_TRUE(first.waitForOutput(QStringLiteral(R"(["--open","notes ü.txt"])")))
        << first.output().toStdString();
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

// A session stored in this test process is restored by the real program started on the same
// files: the stored form is all that passes between the two.
TEST(StartupTest, ASessionStoredByOneRunIsRestoredByTheNext) {
    storeSessionForTheProgram();
    // The program gets this process's own HOME instead of a ProgramHome, because that is where the
    // session was just stored.
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    RelavoProcess program(home);
    EXPECT_TRUE(program.waitForOutput(QStringLiteral("stored session: restored")))
        << program.output().toStdString();
}

TEST(StartupTest, AFreshHomeStartsWithoutASession) {
    ProgramHome home;
    RelavoProcess program(home.path());
    EXPECT_TRUE(program.waitForOutput(QStringLiteral("stored session: none")))
        << program.output().toStdString();
}
