/*
 * Forwards session calls to callbacks held in one function-local static, shared by the whole
 * process.
 */
#include "services/session_access.h"

namespace {
SessionAccess &installed() {
    static SessionAccess access;
    return access;
}
} // namespace

void Session::install(SessionAccess access) {
    // Replaces all three callbacks together; one left empty falls back to nullopt, an empty string
    // or no action.
    installed() = std::move(access);
}

std::optional<ModelAuthResponse> Session::current() {
    return installed().current ? installed().current() : std::nullopt;
}

QString Session::storedAccessToken() {
    return installed().storedAccessToken ? installed().storedAccessToken() : QString();
}

void Session::signOut(SignOutCause cause) {
    if (installed().signOut) installed().signOut(cause);
}
