#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_auth_request.h"
#include "models/model_auth_response.h"
#include "models/model_local_auth_values.h"
#include "services/session_access.h"

#include <QCoro/QCoroTask>

#include <optional>

// The signed-in session and the few texts the account pages hand to each other. What is kept on
// disk, and how its two copies are reconciled, is the session store's (services/session_store.h).
class AuthProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;

    std::optional<ModelAuthResponse> authResponse;
    bool isAuthenticated = false;
    // The address typed on the last sign-in, sign-up or reset page.
    QString email;
    // The code entered on the verification page.
    QString verCode;

    void setEmail(const QString &value);
    void setVerCode(const QString &value);

    // Restores the stored session and writes back whichever of the two copies is missing or
    // cannot be read. A copy marked as ended by a sign-out outweighs the other. When neither
    // copy can be read, the holder stays as it was, nothing is notified and it returns false.
    bool checkAuthStatus();
    // Builds authResponse from decrypted stored values. Does not notify.
    void saveLocalValuesInState(const ModelLocalAuthValues &values);
    // Keeps a new sign-in, stores it in both places and says signedIn. When the local database
    // cannot store it, nothing of it is kept (the preference copy is withdrawn) and the store's
    // error is thrown to the caller.
    void saveAuhResponseLocally(const ModelAuthResponse &response);
    void saveAuthDataInLocally(const std::optional<ModelUserDetails> &user,
                               const std::optional<ModelPlanDetails> &plan);
    // Writes stored values, as they are, to the preference store.
    void saveLocalDataInSharedPreferences(const ModelLocalAuthValues &values);
    // The access token for request headers, or "" without a session.
    QString checkUserAccessToken();
    // Asks for the session to end (signOutRequested); the application root carries it out:
    // the stored copies, start at login, the user's session object, the routes. A sign-out the
    // user asked for that cannot remove the stored session does not happen, and the record stays.
    void signOut(SignOutCause cause = SignOutCause::UserRequest);
    // Forgets the record once the session has ended, and says so with signedOut.
    void endSession(SignOutCause cause);

    // What the user is told when a sign-out could not remove every stored copy.
    static inline const QString signOutLeftACopy = QStringLiteral(
        "Signed out, but a stored copy of your session could not be removed from this PC. It "
        "will not sign you in again.");
    static inline const QString signOutNotCompleted = QStringLiteral(
        "Sign-out could not be completed: your session could not be removed from this PC.");

    // Signs in from the sign-in page and acts on the answer: a session is stored (and a fresh
    // session checker takes over), an unverified account is sent to the verification page, and
    // a full device list opens the device manager for the address. Never throws.
    QCoro::Task<> CallSingInApi(ModelAuthRequest request);

  signals:
    // A new sign-in has been stored; a fresh session checker takes over from the account pages.
    void signedIn();
    void signOutRequested(SignOutCause cause);
    void signedOut(SignOutCause cause);
    // The service refused the sign-in until the address is verified.
    void emailNotVerified();
    // The account has as many devices as its plan allows.
    void deviceLimitReached(const QString &email);
};
