#pragma once

#include "models/model_auth_response.h"

#include <QString>

#include <functional>
#include <optional>

// Why a session ended. Whatever the cause, the application root closes the real-time channel,
// clears the clip stores and shows the account pages; the cause tells the endings apart.
enum class SignOutCause {
    // The sign-out confirmation.
    UserRequest,
    // The service refused the session (an answer 401, also the delayed one, or the token check).
    Unauthorized,
    // A confirmed token together with a critical update.
    CriticalUpdate,
    AccountRemoved,
    PasswordChanged,
};

// What the service layer may know of, and do to, the signed-in session. The application root
// fills it in from the session holder at start, so that services never reach a holder.
struct SessionAccess {
    // The session in memory, or none.
    std::function<std::optional<ModelAuthResponse>()> current;
    // The access token as stored on disk, "" without one.
    std::function<QString()> storedAccessToken;
    // Ends the session; may throw like the stores underneath.
    std::function<void(SignOutCause)> signOut;
};

namespace Session {
// Until the root installs it, there is no session and nothing to end.
void install(SessionAccess access);
std::optional<ModelAuthResponse> current();
QString storedAccessToken();
void signOut(SignOutCause cause);
} // namespace Session
