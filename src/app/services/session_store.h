#pragma once

#include "models/model_auth_response.h"
#include "models/model_local_auth_values.h"

#include <QString>
#include <QStringList>

#include <optional>

// The signed-in session on disk. It is kept twice, in the local database row and in the
// preference store, with every value encrypted; either copy restores it, and a start writes back
// whichever copy is missing or cannot be read. A sign-out that cannot remove one copy marks the
// session as ended in the other, and that mark outweighs any copy found beside it.
namespace SessionStore {

struct Restored {
    enum class Outcome {
        // A session was found: `values` holds it decrypted, the four settings as booleans.
        SignedIn,
        // Nothing stored, or a session a sign-out ended.
        SignedOut,
        // Something is stored but neither copy can be read; the copies stay as they are.
        Unreadable,
    };
    Outcome outcome = Outcome::SignedOut;
    ModelLocalAuthValues values;
};

// Reads both copies, reconciles them and says what was found. Never throws.
Restored restore();

// The in-memory session of decrypted stored values.
ModelAuthResponse sessionOf(const ModelLocalAuthValues &values);

// Stores a new sign-in in both places. When the local database cannot keep it, nothing of it
// stays (the preference copy is withdrawn) and the store's error is thrown.
void store(const ModelAuthResponse &session);

// Writes stored values, as they are, to the preference store.
void writePreferenceCopy(const ModelLocalAuthValues &values);

// The access token for request headers, or "" without a stored session.
QString storedAccessToken();

struct Removal {
    // No copy can sign the user in at the next start: both are gone, or the one left behind is
    // marked as ended by the other.
    bool ended = true;
    // What could not be written, for the fault report (no stored value in it).
    QStringList problems;
};

// Removes both copies; one that cannot be removed is marked as ended through the other.
// Never throws.
Removal remove();

} // namespace SessionStore
