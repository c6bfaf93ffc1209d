#include "services/sqlite_connection.h"

#include <QByteArray>

#include <sqlite3.h>

#include <memory>

namespace {
// Set once, before SQLite starts: pages are kept one by one as they are read, instead of in a
// block of twenty set up on each database's first read (87 KiB each, kept for the whole run).
// Our one file holds one small table.
void configureOnce() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

struct StatementDeleter {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool isNullValue(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    default:
        return false;
    }
}

int bind(sqlite3_stmt *statement, int index, const QVariant &value) {
    if (isNullValue(value)) return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(statement, column);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(statement, column));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}
} // namespace

SqliteConnection::~SqliteConnection() {
    close();
}

std::optional<SqliteConnection::Failure> SqliteConnection::open(const QString &path) {
    close();
    configureOnce();
    const QByteArray name = path.toUtf8();
    const int opened = sqlite3_open_v2(name.constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        Failure failure{opened, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                     : QString::fromUtf8(sqlite3_errstr(opened))};
        close();
        return failure;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A handful of statements a run: no memory set aside for them.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    setBusyTimeout(std::chrono::seconds(5));
    return std::nullopt;
}

void SqliteConnection::close() {
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds wait) {
    if (m_db) sqlite3_busy_timeout(m_db, int(wait.count()));
}

SqliteConnection::Failure SqliteConnection::failureNow(bool whilePreparing) const {
    return {sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)),
            whilePreparing};
}

SqliteConnection::Result SqliteConnection::run(const QString &statement,
                                               const QVariantList &bound) {
    Result result;
    if (!m_db) {
        result.failure = Failure{0, QStringLiteral("the connection is not open"), true};
        return result;
    }
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const int compiled =
        sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &prepared, nullptr);
    const Statement owned(prepared);
    if (compiled != SQLITE_OK) {
        result.failure = failureNow(true);
        return result;
    }
    if (!prepared) {
        result.failure = Failure{0, QStringLiteral("the statement is empty"), true};
        return result;
    }
    if (bound.size() != sqlite3_bind_parameter_count(prepared)) {
        result.failure = Failure{SQLITE_RANGE, QStringLiteral("parameter count mismatch"), true};
        return result;
    }
    for (int i = 0; i < bound.size(); ++i) {
        if (bind(prepared, i + 1, bound[i]) != SQLITE_OK) {
            result.failure = failureNow(true);
            return result;
        }
    }
    const int columns = sqlite3_column_count(prepared);
    for (int i = 0; i < columns; ++i)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(prepared, i)));
    for (;;) {
        const int step = sqlite3_step(prepared);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            result.failure = failureNow(false);
            result.rows.clear();
            return result;
        }
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(columnValue(prepared, i));
        result.rows.append(std::move(row));
    }
    return result;
}
