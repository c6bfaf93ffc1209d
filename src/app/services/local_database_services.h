#pragma once

#include "models/model_local_auth_values.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

// A database file that cannot be opened or used, or a statement that failed.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A statement that found the file locked by another program and stopped waiting for it.
class DatabaseLocked : public DatabaseError {
  public:
    using DatabaseError::DatabaseError;
};

// Where a change is once the call returns: in the file, or waiting for another program to
// release its lock on it (tried again on a timer, in order, and read back meanwhile).
enum class DatabaseWrite { Stored, Waiting };

// What start-up made of the database file.
struct DatabaseOpening {
    enum class Outcome {
        Opened,
        // Usable for reading; every change fails.
        ReadOnly,
        // The file could not be used and was moved to `movedTo`; a fresh one took its place.
        Replaced,
        // Nothing could be opened or created at the path; the handle is in memory.
        InMemory,
        // Not even that: every operation fails.
        Unavailable,
    };
    Outcome outcome = Outcome::Opened;
    QString movedTo;
};

// The local SQLite file "rv_database.db" in the user's Documents folder, holding the one
// "authentication" row (the stored session and four settings). SQLite answers on the UI thread
// in well under a millisecond; when another program holds the file locked, a statement waits
// for it only briefly: a change then waits in order for the lock to go while reads answer with
// the row as those changes leave it. Every value goes in as a bound parameter.
namespace LocalDatabaseServices {
inline constexpr int schemaVersion = 1;

QString databasePath();
// Opens the file (creating it and its table the first time) and keeps the one handle. A file
// that cannot be used (damaged, not a database, a folder) is moved aside under a name with the
// time and a fresh one is created; when nothing can be created there, the handle is a database
// in memory for this run. Each of these says so in one diagnostic line; none throws.
DatabaseOpening initDatabase();
// Lets the handle go: every operation fails until the next initDatabase().
void closeDatabase();

DatabaseWrite addAuthValues(const ModelLocalAuthValues &values);
bool checkAuthValueAvailableOrNot(qint64 id);
std::optional<ModelLocalAuthValues> getAuthValues();
DatabaseWrite deleteAuthValue();
DatabaseWrite updateSound(bool on);
DatabaseWrite updateBackgroundRunning(bool on);
DatabaseWrite updateAutoCopy(bool on);
DatabaseWrite updateDarkMode(bool on);

// Stores the changes still waiting for a lock, waiting for it up to `patience`: for the end
// of the process, when no window is left to keep answering. Whether none is left.
inline constexpr std::chrono::milliseconds exitPatience{2000};
bool storeWaitingChanges(std::chrono::milliseconds patience = exitPatience);

// The exact statement that creates the table.
const QString &createTableStatement();
} // namespace LocalDatabaseServices
