#include "services/local_database_services.h"

#include "core/logging.h"
#include "services/database_change_queue.h"
#include "services/sqlite_connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
using Failure = SqliteConnection::Failure;
using Result = SqliteConnection::Result;

// How long a statement on the UI thread waits for another program's lock before its change
// is left to wait in the queue instead.
constexpr std::chrono::milliseconds briefWait(20);

SqliteConnection &connection() {
    static SqliteConnection one;
    return one;
}

bool isLocked(const Failure &failure) {
    const int code = failure.primaryCode();
    return code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */;
}

SqliteConnection &handle() {
    if (!connection().isOpen()) throw DatabaseError("the local database is not open");
    return connection();
}

[[noreturn]] void fail(const QString &what, const Failure &failure) {
    const std::string message = QStringLiteral("%1: %2").arg(what, failure.message).toStdString();
    if (isLocked(failure)) throw DatabaseLocked(message);
    throw DatabaseError(message);
}

Result run(const QString &statement, const QVariantList &bound = {}) {
    Result result = handle().run(statement, bound);
    if (result.failure)
        fail(result.failure->whilePreparing ? QStringLiteral("cannot prepare statement")
                                            : QStringLiteral("statement failed"),
             *result.failure);
    return result;
}

void setBusyWait(std::chrono::milliseconds wait) {
    handle().setBusyTimeout(wait);
}

// The row as this process last read or wrote it, so that reads can answer while changes wait
// for a lock. Unknown until the first read of a newly opened file.
struct KnownRow {
    bool known = false;
    std::optional<ModelLocalAuthValues> row;
};

KnownRow &knownRow() {
    static KnownRow row;
    return row;
}

// Runs `change` now, or leaves it to wait behind the changes already waiting when the file is
// locked; `edit` makes the same change to the known row either way.
DatabaseWrite write(DatabaseChangeQueue::Change change,
                    const std::function<void(std::optional<ModelLocalAuthValues> &)> &edit) {
    DatabaseChangeQueue &queue = DatabaseChangeQueue::instance();
    bool stored = false;
    if (queue.isEmpty()) {
        try {
            change();
            stored = true;
        } catch (const DatabaseLocked &) {
        }
    }
    if (knownRow().known) edit(knownRow().row);
    if (stored) return DatabaseWrite::Stored;
    queue.add(std::move(change));
    return DatabaseWrite::Waiting;
}

DatabaseWrite updateSetting(const QString &column, bool on) {
    return write(
        [column, on] {
            // The column name comes from the fixed list below, never from outside.
            run(QStringLiteral("UPDATE authentication SET %1 = ? WHERE dbAccessId = ?").arg(column),
                {on ? QStringLiteral("1") : QStringLiteral("0"), 1});
        },
        [column, on](std::optional<ModelLocalAuthValues> &row) {
            // As SQLite gives it back from the TINYINT column.
            if (row) row->setValue(column, qlonglong(on ? 1 : 0));
        });
}

// A row just opened: statements from here on wait for a lock only briefly, and the row is
// known before the first change can wait.
void startUsing() {
    static const bool hooked = [] {
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit,
                             [] { LocalDatabaseServices::storeWaitingChanges(); });
        return true;
    }();
    Q_UNUSED(hooked);
    try {
        setBusyWait(briefWait);
        LocalDatabaseServices::getAuthValues();
    } catch (const DatabaseError &) {
        // Read again by the first caller, which says what it makes of it.
    }
}
} // namespace

const QString &LocalDatabaseServices::createTableStatement() {
    static const QString statement =
        QStringLiteral("CREATE TABLE authentication(\n"
                       "          dbAccessId INTEGER PRIMARY KEY NOT NULL ,\n"
                       "          id TEXT ,\n"
                       "          name TEXT ,\n"
                       "          email TEXT ,\n"
                       "          status TEXT ,\n"
                       "          isVerified TEXT ,\n"
                       "          stripeCustomerId TEXT ,\n"
                       "          planId TEXT ,\n"
                       "          planRegisterDate TEXT ,\n"
                       "          planExpireDate TEXT ,\n"
                       "          planName TEXT ,\n"
                       "          clipCount TEXT ,\n"
                       "          deviceCount TEXT ,\n"
                       "          userGroupCount TEXT ,\n"
                       "          price TEXT ,\n"
                       "          hasAds TEXT ,\n"
                       "          hasScanner TEXT ,\n"
                       "          hasWebPortal TEXT ,\n"
                       "          hasWebPortalAds TEXT ,\n"
                       "          stripePackage TEXT ,\n"
                       "          accessToken TEXT NOT NULL ,\n"
                       "          isAuthenticated TEXT ,\n"
                       "          isDarkMode TINYINT ,\n"
                       "          isAutoCopy TINYINT ,\n"
                       "          isBackground TINYINT ,\n"
                       "          isSound TINYINT \n"
                       "\n"
                       "        )");
    return statement;
}

QString LocalDatabaseServices::databasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/rv_database.db");
}

namespace {
// The file at the path is there but can never be used as our database: a folder, not a
// database, or damaged inside. A locked or unreadable file is not one of these.
class UnusableFile : public DatabaseError {
  public:
    using DatabaseError::DatabaseError;
};

// SQLite's result codes for a file that is not a database, or a damaged one.
bool isDamage(const Failure &failure) {
    const int code = failure.primaryCode();
    return code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */;
}

// Opens `path` on the connection and makes sure it is a database of ours that SQLite can read
// from end to end, creating the table the first time. Throws UnusableFile for a file that
// can never serve, DatabaseError for any other failure, with the connection closed again.
void openAndCheck(SqliteConnection &db, const QString &path) {
    db.close();
    if (QFileInfo(path).isDir()) throw UnusableFile("it is a folder");
    if (const std::optional<Failure> failure = db.open(path))
        fail(QStringLiteral("cannot open it"), *failure);
    const auto refuse = [&db](const QString &what, const Failure &failure, bool unusable) {
        db.close();
        const std::string message =
            QStringLiteral("%1: %2").arg(what, failure.message).toStdString();
        if (unusable) throw UnusableFile(message);
        throw DatabaseError(message);
    };
    const auto firstValue = [](const Result &result) {
        return result.rows.isEmpty() || result.rows.first().isEmpty() ? QVariant()
                                                                      : result.rows.first().first();
    };

    // Reading the schema version is the first statement that touches the file's content: a
    // file that is not a database fails here, before anything could be written to it.
    const Result version = db.run(QStringLiteral("PRAGMA user_version"));
    if (version.failure)
        refuse(QStringLiteral("cannot read it"), *version.failure, isDamage(*version.failure));
    if (firstValue(version).toInt() == 0) {
        if (const Result begin = db.run(QStringLiteral("BEGIN")); begin.failure)
            refuse(QStringLiteral("cannot start creating it"), *begin.failure, false);
        Result create = db.run(LocalDatabaseServices::createTableStatement());
        if (!create.failure)
            create = db.run(QStringLiteral("PRAGMA user_version = %1")
                                .arg(LocalDatabaseServices::schemaVersion));
        if (create.failure) {
            db.run(QStringLiteral("ROLLBACK"));
            refuse(QStringLiteral("cannot create its table"), *create.failure,
                   isDamage(*create.failure));
        }
        if (const Result commit = db.run(QStringLiteral("COMMIT")); commit.failure)
            refuse(QStringLiteral("cannot create its table"), *commit.failure, false);
        qCInfo(lcDatabase) << "created local database";
        return;
    }
    // A header that reads well says little about the pages behind it (a truncated copy, a disk
    // error): every page of a file this small is checked in well under a millisecond. Only the
    // file's own pages: the temporary database holds nothing, and checking it would set it up
    // for that alone.
    const Result check = db.run(QStringLiteral("PRAGMA main.quick_check"));
    if (check.failure)
        refuse(QStringLiteral("cannot check it"), *check.failure, isDamage(*check.failure));
    if (firstValue(check).toString() != QStringLiteral("ok"))
        refuse(QStringLiteral("damaged"), Failure{0, firstValue(check).toString()}, true);
    // A database with a version but without our table is not ours to write into.
    const Result table = db.run(QStringLiteral("SELECT COUNT(*) FROM authentication"));
    if (table.failure)
        refuse(QStringLiteral("no table authentication"), *table.failure,
               table.failure->code == 1 /* SQLITE_ERROR */ || isDamage(*table.failure));
}

// "rv_database.db" becomes "rv_database.db.damaged-20261215-143000" (with "-2", "-3" when that
// name is taken); SQLite's own companion files follow under the new name, so that the pair can
// still be opened together later.
QString moveAside(const QString &path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QDir().rename(path, target)) return {};
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion)) QDir().rename(companion, target + QLatin1String(suffix));
    }
    return target;
}

// SQLite's own reports run over several lines; the diagnostic stays one.
QString describe(const DatabaseError &error) {
    return QString::fromUtf8(error.what()).simplified();
}
} // namespace

namespace {
// Opens the file at its path, or what takes its place; see initDatabase().
DatabaseOpening openFile() {
    const QString path = LocalDatabaseServices::databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());

    SqliteConnection &db = connection();
    const QFileInfo file(path);
    const bool existed = file.exists() || file.isSymLink();
    QString problem;
    bool unusable = false;
    try {
        openAndCheck(db, path);
        // SQLite opens a file it may not write without a word; say so once, since every change
        // of this run will fail.
        if (existed && (!QFileInfo(path).isWritable() ||
                        !QFileInfo(QFileInfo(path).absolutePath()).isWritable())) {
            qCWarning(lcDatabase).noquote()
                << QStringLiteral("the local database %1 is read-only: it is read as it is, and "
                                  "changes cannot be stored in it")
                       .arg(path);
            return {DatabaseOpening::Outcome::ReadOnly, {}};
        }
        return {DatabaseOpening::Outcome::Opened, {}};
    } catch (const UnusableFile &error) {
        problem = describe(error);
        unusable = true;
    } catch (const DatabaseError &error) {
        problem = describe(error);
    }

    // A file that can never serve does not end the start: it is kept aside for whoever wants
    // to look at it, and a fresh one takes its place. The session comes back from the
    // preference store when that copy is good. A file that is only locked or out of reach
    // stays where it is, untouched, for the next start.
    if (unusable) {
        const QString movedTo = moveAside(path);
        if (!movedTo.isEmpty()) {
            try {
                openAndCheck(db, path);
                qCWarning(lcDatabase).noquote()
                    << QStringLiteral("the local database %1 could not be used (%2); it was "
                                      "moved to %3 and a fresh one was created")
                           .arg(path, problem, movedTo);
                return {DatabaseOpening::Outcome::Replaced, movedTo};
            } catch (const DatabaseError &error) {
                problem = QStringLiteral("moved to %1, but a fresh one cannot be created: %2")
                              .arg(movedTo, describe(error));
            }
        } else {
            problem += QStringLiteral("; it cannot be moved aside");
        }
    }

    // Nothing can be created there (a read-only folder): this run keeps its row in memory.
    try {
        openAndCheck(db, QStringLiteral(":memory:"));
    } catch (const DatabaseError &error) {
        qCCritical(lcDatabase).noquote()
            << "no local database, not even in memory:" << error.what();
        return {DatabaseOpening::Outcome::Unavailable, {}};
    }
    qCWarning(lcDatabase).noquote()
        << QStringLiteral("the local database %1 could not be used (%2); this run keeps its data "
                          "in memory only")
               .arg(path, problem);
    return {DatabaseOpening::Outcome::InMemory, {}};
}
} // namespace

DatabaseOpening LocalDatabaseServices::initDatabase() {
    // A new handle starts with nothing waiting and nothing known of its row.
    DatabaseChangeQueue::instance().clear();
    knownRow() = {};
    const DatabaseOpening opening = openFile();
    if (opening.outcome != DatabaseOpening::Outcome::Unavailable) startUsing();
    return opening;
}

void LocalDatabaseServices::closeDatabase() {
    connection().close();
}

bool LocalDatabaseServices::checkAuthValueAvailableOrNot(qint64 id) {
    return !run(QStringLiteral("SELECT * FROM authentication WHERE dbAccessId = ? LIMIT 1"), {id})
                .rows.isEmpty();
}

DatabaseWrite LocalDatabaseServices::addAuthValues(const ModelLocalAuthValues &values) {
    bool isInteger = false;
    const qint64 id = values.dbAccessId.toLongLong(&isInteger);
    const auto type = values.dbAccessId.typeId();
    if (!isInteger || (type != QMetaType::Int && type != QMetaType::LongLong))
        throw DatabaseError("dbAccessId must be an integer");

    QVariantList bound;
    for (const auto &[column, value] : values.toMap())
        bound.append(value);
    const auto store = [id, bound] {
        const QStringList &columns = ModelLocalAuthValues::columns();
        if (checkAuthValueAvailableOrNot(id)) {
            QStringList assignments;
            for (const QString &column : columns)
                assignments << column + QStringLiteral(" = ?");
            QVariantList withId = bound;
            withId.append(id);
            run(QStringLiteral("UPDATE authentication SET %1 WHERE dbAccessId = ?")
                    .arg(assignments.join(QStringLiteral(", "))),
                withId);
        } else {
            QStringList marks(columns.size(), QStringLiteral("?"));
            run(QStringLiteral("INSERT INTO authentication (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                bound);
        }
    };
    return write(store, [id, values](std::optional<ModelLocalAuthValues> &row) {
        // Only row 1 is ever read back.
        if (id == 1) row = values;
    });
}

std::optional<ModelLocalAuthValues> LocalDatabaseServices::getAuthValues() {
    KnownRow &known = knownRow();
    if (!DatabaseChangeQueue::instance().isEmpty()) {
        if (known.known) return known.row;
        throw DatabaseLocked("the local database is locked by another program");
    }
    try {
        const Result result =
            run(QStringLiteral("SELECT * FROM authentication WHERE dbAccessId = ? LIMIT 1"), {1});
        std::optional<ModelLocalAuthValues> values;
        if (!result.rows.isEmpty()) {
            values.emplace();
            for (qsizetype i = 0; i < result.columns.size(); ++i)
                values->setValue(result.columns[i], result.rows.first().value(i));
        }
        known = {true, values};
        return values;
    } catch (const DatabaseLocked &) {
        // Nothing of ours waits, so the row is as this process last saw it.
        if (known.known) return known.row;
        throw;
    }
}

DatabaseWrite LocalDatabaseServices::deleteAuthValue() {
    return write(
        [] { run(QStringLiteral("DELETE FROM authentication WHERE dbAccessId = ?"), {1}); },
        [](std::optional<ModelLocalAuthValues> &row) { row.reset(); });
}

DatabaseWrite LocalDatabaseServices::updateSound(bool on) {
    return updateSetting(QStringLiteral("isSound"), on);
}
DatabaseWrite LocalDatabaseServices::updateBackgroundRunning(bool on) {
    return updateSetting(QStringLiteral("isBackground"), on);
}
DatabaseWrite LocalDatabaseServices::updateAutoCopy(bool on) {
    return updateSetting(QStringLiteral("isAutoCopy"), on);
}
DatabaseWrite LocalDatabaseServices::updateDarkMode(bool on) {
    return updateSetting(QStringLiteral("isDarkMode"), on);
}

bool LocalDatabaseServices::storeWaitingChanges(std::chrono::milliseconds patience) {
    DatabaseChangeQueue &queue = DatabaseChangeQueue::instance();
    if (queue.isEmpty()) return true;
    try {
        setBusyWait(patience);
    } catch (const DatabaseError &) {
        return false;
    }
    const bool stored = queue.runWaiting();
    setBusyWait(briefWait);
    if (!stored)
        qCWarning(lcDatabase) << "the local database is still locked by another program; the "
                                 "changes that waited for it are not stored";
    return stored;
}
