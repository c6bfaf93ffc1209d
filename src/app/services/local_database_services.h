#pragma once

#include "models/model_local_auth_values.h"

#include <QString>

#include <optional>
#include <stdexcept>

// A database file that cannot be opened or used, or a statement that failed.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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
// in well under a millisecond, so these calls complete before they return; every value goes in
// as a bound parameter.
namespace LocalDatabaseServices {
inline constexpr int schemaVersion = 1;

QString databasePath();
// Opens the file (creating it and its table the first time) and keeps the one handle. A file
// that cannot be used (damaged, not a database, a folder) is moved aside under a name with the
// time and a fresh one is created; when nothing can be created there, the handle is a database
// in memory for this run. Each of these says so in one diagnostic line; none throws.
DatabaseOpening initDatabase();

void addAuthValues(const ModelLocalAuthValues &values);
bool checkAuthValueAvailableOrNot(qint64 id);
std::optional<ModelLocalAuthValues> getAuthValues();
void deleteAuthValue();
void updateSound(bool on);
void updateBackgroundRunning(bool on);
void updateAutoCopy(bool on);
void updateDarkMode(bool on);

// The exact statement that creates the table.
const QString &createTableStatement();
} // namespace LocalDatabaseServices
