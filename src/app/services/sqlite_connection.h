#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <optional>

struct sqlite3;

// One connection to an SQLite file through SQLite's own interface. A statement takes its values
// as bound parameters, one for each "?" in order, and runs to its end at once; its rows come back
// whole. Values cross as QVariant: integers as qlonglong, reals as double, text as QString, blobs
// as QByteArray, NULL as a null text; a null QString or QByteArray goes in as NULL.
class SqliteConnection {
  public:
    // What SQLite said of a call that failed.
    struct Failure {
        // The extended result code (SQLITE_BUSY_RECOVERY, say), or 0 when the failure is ours.
        int code = 0;
        QString message;
        // Building the statement failed, rather than running it.
        bool whilePreparing = false;
        int primaryCode() const { return code & 0xff; }
    };
    struct Result {
        std::optional<Failure> failure;
        QStringList columns;
        QList<QVariantList> rows;
    };

    SqliteConnection() = default;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    ~SqliteConnection();

    // Opens the file, creating it when it is not there (":memory:" for a database in memory);
    // a file it may only read is opened for reading. An open connection is closed first.
    std::optional<Failure> open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // How long a statement waits for another program's lock before it fails as busy.
    void setBusyTimeout(std::chrono::milliseconds wait);
    Result run(const QString &statement, const QVariantList &bound = {});

  private:
    Failure failureNow(bool whilePreparing) const;

    sqlite3 *m_db = nullptr;
};
