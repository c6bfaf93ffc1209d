#include "services/local_database_services.h"

#include "core/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {
const QString connectionName = QStringLiteral("relavo");

QSqlDatabase handle() {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) throw DatabaseError("the local database is not open");
    return db;
}

[[noreturn]] void fail(const QString &what, const QSqlError &error) {
    throw DatabaseError(QStringLiteral("%1: %2").arg(what, error.text()).toStdString());
}

QSqlQuery run(const QString &statement, const QVariantList &bound = {}) {
    QSqlQuery query(handle());
    if (!query.prepare(statement))
        fail(QStringLiteral("cannot prepare statement"), query.lastError());
    for (const QVariant &value : bound)
        query.addBindValue(value);
    if (!query.exec()) fail(QStringLiteral("statement failed"), query.lastError());
    return query;
}

void updateSetting(const QString &column, bool on) {
    // The column name comes from the fixed list below, never from outside.
    run(QStringLiteral("UPDATE authentication SET %1 = ? WHERE dbAccessId = ?").arg(column),
        {on ? QStringLiteral("1") : QStringLiteral("0"), 1});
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
bool isDamage(const QSqlError &error) {
    const int code = error.nativeErrorCode().toInt();
    return code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */;
}

// Opens `path` on the connection and makes sure it is a database of ours that SQLite can read
// from end to end, creating the table the first time. Throws UnusableFile for a file that
// can never serve, DatabaseError for any other failure, with the connection closed again.
void openAndCheck(QSqlDatabase &db, const QString &path) {
    if (db.isOpen()) db.close();
    if (QFileInfo(path).isDir()) throw UnusableFile("it is a folder");
    db.setDatabaseName(path);
    if (!db.open()) fail(QStringLiteral("cannot open it"), db.lastError());
    const auto refuse = [&db](const QString &what, const QSqlError &error, bool unusable) {
        db.close();
        const std::string message = QStringLiteral("%1: %2").arg(what, error.text()).toStdString();
        if (unusable) throw UnusableFile(message);
        throw DatabaseError(message);
    };

    // Reading the schema version is the first statement that touches the file's content: a
    // file that is not a database fails here, before anything could be written to it.
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        refuse(QStringLiteral("cannot read it"), version.lastError(),
               isDamage(version.lastError()));
    if (version.value(0).toInt() == 0) {
        if (!db.transaction())
            refuse(QStringLiteral("cannot start creating it"), db.lastError(), false);
        QSqlQuery create(db);
        if (!create.exec(LocalDatabaseServices::createTableStatement()) ||
            !create.exec(QStringLiteral("PRAGMA user_version = %1")
                             .arg(LocalDatabaseServices::schemaVersion))) {
            const QSqlError error = create.lastError();
            db.rollback();
            refuse(QStringLiteral("cannot create its table"), error, isDamage(error));
        }
        if (!db.commit()) refuse(QStringLiteral("cannot create its table"), db.lastError(), false);
        qCInfo(lcDatabase) << "created local database";
        return;
    }
    // A header that reads well says little about the pages behind it (a truncated copy, a disk
    // error): every page of a file this small is checked in well under a millisecond.
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
        refuse(QStringLiteral("cannot check it"), check.lastError(), isDamage(check.lastError()));
    if (check.value(0).toString() != QStringLiteral("ok"))
        refuse(QStringLiteral("damaged"), QSqlError(check.value(0).toString(), QString()), true);
    // A database with a version but without our table is not ours to write into.
    if (!check.exec(QStringLiteral("SELECT COUNT(*) FROM authentication")))
        refuse(QStringLiteral("no table authentication"), check.lastError(),
               check.lastError().nativeErrorCode() == QStringLiteral("1") /* SQLITE_ERROR */ ||
                   isDamage(check.lastError()));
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

DatabaseOpening LocalDatabaseServices::initDatabase() {
    const QString path = databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());

    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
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

bool LocalDatabaseServices::checkAuthValueAvailableOrNot(qint64 id) {
    QSqlQuery query =
        run(QStringLiteral("SELECT * FROM authentication WHERE dbAccessId = ? LIMIT 1"), {id});
    return query.next();
}

void LocalDatabaseServices::addAuthValues(const ModelLocalAuthValues &values) {
    bool isInteger = false;
    const qint64 id = values.dbAccessId.toLongLong(&isInteger);
    const auto type = values.dbAccessId.typeId();
    if (!isInteger || (type != QMetaType::Int && type != QMetaType::LongLong))
        throw DatabaseError("dbAccessId must be an integer");

    QVariantList bound;
    for (const auto &[column, value] : values.toMap())
        bound.append(value);
    const QStringList &columns = ModelLocalAuthValues::columns();
    if (checkAuthValueAvailableOrNot(id)) {
        QStringList assignments;
        for (const QString &column : columns)
            assignments << column + QStringLiteral(" = ?");
        bound.append(id);
        run(QStringLiteral("UPDATE authentication SET %1 WHERE dbAccessId = ?")
                .arg(assignments.join(QStringLiteral(", "))),
            bound);
    } else {
        QStringList marks(columns.size(), QStringLiteral("?"));
        run(QStringLiteral("INSERT INTO authentication (%1) VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            bound);
    }
}

std::optional<ModelLocalAuthValues> LocalDatabaseServices::getAuthValues() {
    QSqlQuery query =
        run(QStringLiteral("SELECT * FROM authentication WHERE dbAccessId = ? LIMIT 1"), {1});
    if (!query.next()) return std::nullopt;
    const QSqlRecord record = query.record();
    ModelLocalAuthValues values;
    for (int i = 0; i < record.count(); ++i)
        values.setValue(record.fieldName(i), query.value(i));
    return values;
}

void LocalDatabaseServices::deleteAuthValue() {
    run(QStringLiteral("DELETE FROM authentication WHERE dbAccessId = ?"), {1});
}

void LocalDatabaseServices::updateSound(bool on) {
    updateSetting(QStringLiteral("isSound"), on);
}
void LocalDatabaseServices::updateBackgroundRunning(bool on) {
    updateSetting(QStringLiteral("isBackground"), on);
}
void LocalDatabaseServices::updateAutoCopy(bool on) {
    updateSetting(QStringLiteral("isAutoCopy"), on);
}
void LocalDatabaseServices::updateDarkMode(bool on) {
    updateSetting(QStringLiteral("isDarkMode"), on);
}
