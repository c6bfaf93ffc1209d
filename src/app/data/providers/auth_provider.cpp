#include "data/providers/auth_provider.h"

#include "core/task_helpers.h"
#include "services/auth_service.h"
#include "services/session_store.h"
#include "utils/alerts.h"

#include <QTimer>

void AuthProvider::setEmail(const QString &value) {
    email = value;
    notifyListeners();
}

void AuthProvider::setVerCode(const QString &value) {
    verCode = value;
    notifyListeners();
}

bool AuthProvider::checkAuthStatus() {
    const SessionStore::Restored restored = SessionStore::restore();
    switch (restored.outcome) {
    case SessionStore::Restored::Outcome::Unreadable:
        return false;
    case SessionStore::Restored::Outcome::SignedOut:
        authResponse.reset();
        isAuthenticated = false;
        break;
    case SessionStore::Restored::Outcome::SignedIn:
        saveLocalValuesInState(restored.values);
        isAuthenticated = true;
        break;
    }
    notifyListeners();
    return true;
}

void AuthProvider::saveLocalValuesInState(const ModelLocalAuthValues &values) {
    authResponse = SessionStore::sessionOf(values);
}

void AuthProvider::saveAuhResponseLocally(const ModelAuthResponse &response) {
    const std::optional<ModelAuthResponse> previous = authResponse;
    authResponse = response;
    try {
        saveAuthDataInLocally(response.user, response.plan);
    } catch (...) {
        authResponse = previous;
        throw;
    }
    emit signedIn();
    notifyListeners();
}

void AuthProvider::saveAuthDataInLocally(const std::optional<ModelUserDetails> &user,
                                         const std::optional<ModelPlanDetails> &plan) {
    SessionStore::store(
        ModelAuthResponse{user, plan, authResponse ? authResponse->accessToken : std::nullopt});
}

void AuthProvider::saveLocalDataInSharedPreferences(const ModelLocalAuthValues &values) {
    SessionStore::writePreferenceCopy(values);
}

QString AuthProvider::checkUserAccessToken() {
    return SessionStore::storedAccessToken();
}

void AuthProvider::signOut(SignOutCause cause) {
    emit signOutRequested(cause);
}

void AuthProvider::endSession(SignOutCause cause) {
    isAuthenticated = false;
    authResponse.reset();
    notifyListeners();
    emit signedOut(cause);
}

QCoro::Task<> AuthProvider::CallSingInApi(ModelAuthRequest request) {
    // The holder lives as long as the process, so no guard is needed across the wait.
    const QString email = request.user.email.value_or(QString());
    const SignInAnswer answer = co_await AuthService().signIn(std::move(request));
    switch (answer.outcome) {
    case SignInAnswer::Outcome::SignedIn:
        // Stored once this turn is over; a store that fails is reported and shown here, since
        // nothing outside a timer's slot could catch it.
        QTimer::singleShot(0, this, [this, session = *answer.session] {
            try {
                saveAuhResponseLocally(session);
            } catch (const std::exception &error) {
                Failure::handle(QStringLiteral("AuthProvider::saveAuhResponseLocally"), error,
                                Failure::Notice::ErrorText);
            }
        });
        break;
    case SignInAnswer::Outcome::EmailNotVerified:
        Utils::showDefaultAlert(answer.message);
        emit emailNotVerified();
        break;
    case SignInAnswer::Outcome::DeviceLimitReached:
        Utils::showDefaultAlert(answer.message);
        emit deviceLimitReached(email);
        break;
    case SignInAnswer::Outcome::NotSignedIn:
        break;
    }
}
