// The program started on local files that are damaged, out of place or unwritable: every start
// goes on without a crash, says in one line what it found, keeps what it could not use, and
// either restores the valid copy of the session or starts signed out.
#include "services/local_database_services.h"
#include "support/read_only_path.h"
#include "support/relavo_process.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {
// What lies at the database's path when the program starts. ReadOnlySession holds the same bytes
// as Session and differs only in the write protection put on the file afterwards.
enum class Db { Absent, Session, Truncated, RandomBytes, Folder, ReadOnlySession };
// What the preference file holds. RandomBytes spoils the whole file, while Undecryptable keeps it
// well formed and spoils a single value.
enum class Prefs { Absent, Session, RandomBytes, Undecryptable };
// Each value stands for one of the three lines the test waits for. None and SignedOutAfterFault
// both end signed out, but the latter is expected when a stored session was found and could not be
// read.
enum class Outcome { Restored, None, SignedOutAfterFault };

// The table in the test fills this by position, so a field added or moved here has to be added or
// moved in every row too.
struct Case {
    const char *name;
    Db db;
    Prefs prefs;
    // Protects the folder around the database rather than the file, so nothing in it can be
    // created or renamed.
    bool readOnlyDocuments;
    // The one diagnostic line that says what was found (part of it), or none.
    const char *line;
    Outcome outcome;
    // What became of the file at the database's place: moved aside whole, or left untouched.
    bool databaseMovedAside;
    bool preferencesMovedAside;
};

// The files a sign-in leaves, written once by this process in its own home.
struct StoredSession {
    QByteArray database;
    QByteArray preferences;
};

// The static local runs the lambda on the first call only, and later calls return the same bytes.
// The checks inside are EXPECT because ASSERT cannot be used in a function that returns a value. A
// failed open leaves an empty array, which the caller has to test for.
const StoredSession &storedSession() {
    static const StoredSession files = [] {
        storeSessionForTheProgram();
        StoredSession stored;
        QFile database(LocalDatabaseServices::databasePath());
        EXPECT_TRUE(database.open(QIODevice::ReadOnly));
        stored.database = database.readAll();
        // This temporary QSettings is asked only for the path of its file.
        QFile preferences(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                    QStringLiteral("Relavo"), QStringLiteral("Relavo"))
                              .fileName());
        EXPECT_TRUE(preferences.open(QIODevice::ReadOnly));
        stored.preferences = preferences.readAll();
        return stored;
    }();
    return files;
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on every run and a
// failing case can be repeated.
QByteArray randomBytes(int size, unsigned seed) {
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator() & 0xff);
    return bytes;
}

// Creates the parent folders first: for "/a/b/c.db" the section is "/a/b". A failed ASSERT leaves
// only this function, so the caller carries on with the failure recorded.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened reads as empty, so comparing it with non-empty content fails as it
// should.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A home of its own for the program under test.
struct ProgramHome {
    // The folder must exist even when no database is written, since some cases make it read-only.
    ProgramHome() { QDir().mkpath(documents()); }
    QString documents() const { return dir.path() + QStringLiteral("/Documents"); }
    QString database() const { return documents() + QStringLiteral("/rv_database.db"); }
    QString preferences() const {
        return dir.path() + QStringLiteral("/.config/Relavo/Relavo.ini");
    }
    // Whatever was moved aside from `path`.
    QStringList movedAside(const QString &path) const {
        const QString name = path.section(u'/', -1);
        QStringList found;
        // Folders are listed as well as files, because the thing moved aside may be a folder. For
        // the database the pattern is "rv_database.db.damaged-*".
        for (const QString &entry :
             QDir(path.section(u'/', 0, -2))
                 .entryList({name + QStringLiteral(".damaged-*")},
                            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            found << path.section(u'/', 0, -2) + u'/' + entry;
        return found;
    }
    // Removes the whole home when it is destroyed.
    QTemporaryDir dir;
};

// True only for exactly one row. A file that does not open, a missing table, no rows or two rows
// all give false. Opening read-only keeps the check from creating the database it looks for.
bool rowIsStored(const QString &path) {
    bool found = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            found = query.exec(QStringLiteral("SELECT COUNT(*) FROM authentication")) &&
                    query.next() && query.value(0).toInt() == 1;
        }
        db.close();
    }
    // Comes after the inner block because Qt wants every database and query object of a connection
    // gone before the connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return found;
}

const QString restoredLine = QStringLiteral("stored session: restored");
const QString noneLine = QStringLiteral("stored session: none");
const QString signedOutLine = QStringLiteral("starting signed out");
} // namespace

TEST(BadLocalFilesTest, EachStartsAndSaysWhatItFound) {
    const StoredSession &session = storedSession();
    // Empty bytes would mean that no file is written below, and the damaged cases would run as if
    // the database were absent.
    ASSERT_FALSE(session.database.isEmpty());
    // The undecryptable case is made by replacing this key. Without it the replacement would
    // change nothing and the case would test a good file.
    ASSERT_TRUE(session.preferences.contains("is_authenticated="))
        << session.preferences.toStdString();

    const Case cases[] = {
        {"database truncated, preferences hold the session", Db::Truncated, Prefs::Session, false,
         "could not be used", Outcome::Restored, true, false},
        {"database of random bytes, preferences hold the session", Db::RandomBytes, Prefs::Session,
         false, "could not be used", Outcome::Restored, true, false},
        {"database truncated, no preferences", Db::Truncated, Prefs::Absent, false,
         "could not be used", Outcome::None, true, false},
        {"a folder in the database's place", Db::Folder, Prefs::Session, false, "could not be used",
         Outcome::Restored, true, false},
        {"database read-only", Db::ReadOnlySession, Prefs::Absent, false, "is read-only",
         Outcome::Restored, false, false},
        {"no database in a read-only folder", Db::Absent, Prefs::Session, true, "in memory only",
         Outcome::Restored, false, false},
        {"damaged database in a read-only folder", Db::RandomBytes, Prefs::Absent, true,
         "cannot be moved aside", Outcome::None, false, false},
        {"preference file of random bytes", Db::Session, Prefs::RandomBytes, false,
         "preference file", Outcome::Restored, false, true},
        {"preferences that do not decrypt, no row", Db::Absent, Prefs::Undecryptable, false,
         "could not be restored", Outcome::SignedOutAfterFault, false, false},
        {"preferences that do not decrypt, a good row", Db::Session, Prefs::Undecryptable, false,
         "preference copy of the session could not be read", Outcome::Restored, false, false},
        {"preferences hold the session, the row is missing", Db::Absent, Prefs::Session, false,
         nullptr, Outcome::Restored, false, false},
        {"the row holds the session, no preferences", Db::Session, Prefs::Absent, false, nullptr,
         Outcome::Restored, false, false},
    };

    // A failed ASSERT in the loop ends the test and skips the remaining rows, while a failed
    // EXPECT lets them run.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHome home;
        QByteArray databaseBefore;
        switch (c.db) {
        case Db::Absent:
            break;
        case Db::Session:
        case Db::ReadOnlySession:
            databaseBefore = session.database;
            break;
        case Db::Truncated:
            // Cuts off the tail and keeps the SQLite header at the start: 8192 bytes would become
            // 6144.
            databaseBefore = session.database.left(session.database.size() * 3 / 4);
            break;
        case Db::RandomBytes:
            databaseBefore = randomBytes(8192, 17);
            break;
        case Db::Folder:
            QDir().mkpath(home.database());
            // databaseBefore stays empty here, so no file is written over the folder. The note
            // inside shows later whether the contents moved along with it.
            writeFile(home.database() + QStringLiteral("/notes.txt"), "kept");
            break;
        }
        if (!databaseBefore.isEmpty()) writeFile(home.database(), databaseBefore);

        QByteArray preferencesBefore;
        switch (c.prefs) {
        case Prefs::Absent:
            break;
        case Prefs::Session:
            preferencesBefore = session.preferences;
            break;
        case Prefs::RandomBytes:
            preferencesBefore = randomBytes(4096, 23);
            break;
        case Prefs::Undecryptable:
            // Works on a copy, as replace changes the array in place. "is_authenticated=abc"
            // becomes "is_authenticated=not-base64!abc", and "!" is outside the base64 alphabet.
            preferencesBefore = QByteArray(session.preferences)
                                    .replace("is_authenticated=", "is_authenticated=not-base64!");
            break;
        }
        if (!preferencesBefore.isEmpty()) writeFile(home.preferences(), preferencesBefore);

        // Set only after the files are written, since protection would block the writing. It holds
        // one path: a row asking for both would drop the first. Declared before the process, it is
        // destroyed after it.
        std::optional<ReadOnlyPath> readOnly;
        if (c.db == Db::ReadOnlySession) readOnly.emplace(home.database());
        if (c.readOnlyDocuments) readOnly.emplace(home.documents());
        if (readOnly && !readOnly->active()) {
            ADD_FAILURE() << "this file system cannot make a path read-only";
            continue;
        }

        RelavoProcess program(home.dir.path());
        const QString expected = c.outcome == Outcome::Restored ? restoredLine
                                 : c.outcome == Outcome::None   ? noneLine
                                                                : signedOutLine;
        ASSERT_TRUE(program.waitForOutput(expected, 20000)) << program.output().toStdString();
        // The outcome line alone does not prove a sound start, so the process must also still be
        // alive after printing it.
        EXPECT_EQ(program.process().state(), QProcess::Running) << program.output().toStdString();
        const QString output = program.output();
        // Exactly one occurrence: a diagnostic printed twice fails as much as a missing one.
        if (c.line) EXPECT_EQ(output.count(QString::fromUtf8(c.line)), 1) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("cannot start"))) << output.toStdString();

        const QStringList movedDatabases = home.movedAside(home.database());
        if (c.databaseMovedAside) {
            // ASSERT, because front() below needs a list that is not empty.
            ASSERT_EQ(movedDatabases.size(), 1) << output.toStdString();
            EXPECT_TRUE(output.contains(movedDatabases.front())) << "the line says where it went";
            if (c.db == Db::Folder)
                EXPECT_EQ(readFile(movedDatabases.front() + QStringLiteral("/notes.txt")), "kept");
            else
                EXPECT_EQ(readFile(movedDatabases.front()), databaseBefore);
            // A fresh one took its place, holding the session again when the preferences had it.
            EXPECT_EQ(rowIsStored(home.database()), c.outcome == Outcome::Restored);
        } else {
            EXPECT_TRUE(movedDatabases.isEmpty());
            // A writable session database is left out, as the running program may write to it. The
            // read-only one and the damaged one that cannot be moved must match byte for byte.
            if (!databaseBefore.isEmpty() && c.db != Db::Session)
                EXPECT_EQ(readFile(home.database()), databaseBefore) << "left untouched";
        }
        // The session lives in memory only, so no file may appear.
        if (c.readOnlyDocuments && c.db == Db::Absent) EXPECT_FALSE(QFile::exists(home.database()));
        // The row can only have come from the preferences here, as there was no database to begin
        // with.
        if (c.db == Db::Absent && !c.readOnlyDocuments && c.outcome == Outcome::Restored)
            EXPECT_TRUE(rowIsStored(home.database())) << "the row is written again";

        const QStringList movedPreferences = home.movedAside(home.preferences());
        if (c.preferencesMovedAside) {
            ASSERT_EQ(movedPreferences.size(), 1) << output.toStdString();
            EXPECT_EQ(readFile(movedPreferences.front()), preferencesBefore);
        } else {
            // This covers the undecryptable preferences too: one unreadable value does not get the
            // whole file moved aside.
            EXPECT_TRUE(movedPreferences.isEmpty());
        }
        // A restored session is written back to the preferences whenever they lacked it.
        if (c.outcome == Outcome::Restored && c.prefs != Prefs::Session)
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return readFile(home.preferences()).contains("is_authenticated="); }, 20000))
                << readFile(home.preferences()).toStdString();
    }
}
