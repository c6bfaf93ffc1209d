#include "services/local_database_services.h"

#include "core/logging.h"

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
    if (!query.prepare(statement)) fail(QStringLiteral("cannot prepare statement"), query.lastError());
    for (const QVariant &value : bound) query.addBindValue(value);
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
    static const QString statement = QStringLiteral(
        "CREATE TABLE authentication(\n"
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

void LocalDatabaseServices::initDatabase() {
    const QString path = databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());

    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (db.isOpen()) db.close();
    db.setDatabaseName(path);
    if (!db.open()) fail(QStringLiteral("cannot open %1").arg(path), db.lastError());

    // Reading the schema version is the first statement that touches the file's content: a
    // file that is not a database fails here, before anything could be written to it.
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        const QSqlError error = version.lastError();
        db.close();
        fail(QStringLiteral("%1 is not a usable database").arg(path), error);
    }
    if (version.value(0).toInt() == 0) {
        if (!db.transaction()) fail(QStringLiteral("cannot start creating %1").arg(path), db.lastError());
        QSqlQuery create(db);
        if (!create.exec(createTableStatement()) ||
            !create.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion))) {
            const QSqlError error = create.lastError();
            db.rollback();
            db.close();
            fail(QStringLiteral("cannot create the tables of %1").arg(path), error);
        }
        db.commit();
        qCInfo(lcDatabase) << "created local database";
    }
}

bool LocalDatabaseServices::checkAuthValueAvailableOrNot(qint64 id) {
    QSqlQuery query = run(QStringLiteral("SELECT * FROM authentication WHERE dbAccessId = ? LIMIT 1"), {id});
    return query.next();
}

void LocalDatabaseServices::addAuthValues(const ModelLocalAuthValues &values) {
    bool isInteger = false;
    const qint64 id = values.dbAccessId.toLongLong(&isInteger);
    const auto type = values.dbAccessId.typeId();
    if (!isInteger || (type != QMetaType::Int && type != QMetaType::LongLong))
        throw DatabaseError("dbAccessId must be an integer");

    QVariantList bound;
    for (const auto &[column, value] : values.toMap()) bound.append(value);
    const QStringList &columns = ModelLocalAuthValues::columns();
    if (checkAuthValueAvailableOrNot(id)) {
        QStringList assignments;
        for (const QString &column : columns) assignments << column + QStringLiteral(" = ?");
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
    QSqlQuery query = run(QStringLiteral("SELECT * FROM authentication WHERE dbAccessId = ? LIMIT 1"), {1});
    if (!query.next()) return std::nullopt;
    const QSqlRecord record = query.record();
    ModelLocalAuthValues values;
    for (int i = 0; i < record.count(); ++i) values.setValue(record.fieldName(i), query.value(i));
    return values;
}

void LocalDatabaseServices::deleteAuthValue() {
    run(QStringLiteral("DELETE FROM authentication WHERE dbAccessId = ?"), {1});
}

void LocalDatabaseServices::updateSound(bool on) { updateSetting(QStringLiteral("isSound"), on); }
void LocalDatabaseServices::updateBackgroundRunning(bool on) { updateSetting(QStringLiteral("isBackground"), on); }
void LocalDatabaseServices::updateAutoCopy(bool on) { updateSetting(QStringLiteral("isAutoCopy"), on); }
void LocalDatabaseServices::updateDarkMode(bool on) { updateSetting(QStringLiteral("isDarkMode"), on); }
