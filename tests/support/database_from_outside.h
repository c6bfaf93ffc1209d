#pragma once

#include "services/local_database_services.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

// The local database as another program sees it.

// Another program with the local database open in a transaction of its own, until release()
// or the end of the scope: writing (others may still read) or exclusive (nobody else may read).
class AnotherProgramsLock {
  public:
    enum class Kind { Writing, Exclusive };
    explicit AnotherProgramsLock(Kind kind = Kind::Writing) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(LocalDatabaseServices::databasePath());
        EXPECT_TRUE(db.open());
        EXPECT_TRUE(QSqlQuery(db).exec(kind == Kind::Writing ? QStringLiteral("BEGIN IMMEDIATE")
                                                             : QStringLiteral("BEGIN EXCLUSIVE")));
    }
    ~AnotherProgramsLock() {
        release();
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    AnotherProgramsLock(const AnotherProgramsLock &) = delete;
    AnotherProgramsLock &operator=(const AnotherProgramsLock &) = delete;

    void release() {
        QSqlQuery(QSqlDatabase::database(name, false)).exec(QStringLiteral("COMMIT"));
    }

  private:
    const QString name = QStringLiteral("another program");
};

// The first value `statement` reads from the file, through a connection of its own: what is
// on disk, whatever this process remembers of it.
inline QVariant valueInTheFile(const QString &statement) {
    const QString name = QStringLiteral("reader");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(LocalDatabaseServices::databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement) && query.next()) value = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}
