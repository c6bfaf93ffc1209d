#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_auth_request.h"
#include "models/model_auth_response.h"
#include "models/model_local_auth_values.h"
#include "services/session_access.h"

#include <QCoro/QCoroTask>

#include <optional>

// The signed-in session and the few texts the account pages hand to each other. The session is
// kept in two places, the local database row and the preference store; either restores it.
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

    // Restores the stored session and writes back whichever of the two copies is missing.
    // A fault leaves the holder as it was, does not notify and returns false.
    bool checkAuthStatus();
    // Builds authResponse from decrypted stored values. Does not notify.
    void saveLocalValuesInState(const ModelLocalAuthValues &values);
    // Keeps a new sign-in, stores it in both places and says signedIn. May throw like the
    // stores underneath.
    void saveAuhResponseLocally(const ModelAuthResponse &response);
    void saveAuthDataInLocally(const std::optional<ModelUserDetails> &user,
                               const std::optional<ModelPlanDetails> &plan);
    // Writes stored values, as they are, to the preference store.
    void saveLocalDataInSharedPreferences(const ModelLocalAuthValues &values);
    // The access token for request headers, or "" without a session.
    QString checkUserAccessToken();
    // Removes both stored copies and clears the holder, then says so with signedOut. Screens
    // never navigate after it: the application root does.
    void signOut(SignOutCause cause = SignOutCause::UserRequest);

    // The service refused the session; says sessionRefused and changes nothing else.
    void refuseSession();

    // Signs in from the sign-in page and acts on the answer: a session is stored (and a fresh
    // session checker takes over), an unverified account is sent to the verification page, and
    // a full device list opens the device manager for the address. Never throws.
    QCoro::Task<> CallSingInApi(ModelAuthRequest request);


  signals:
    // A new sign-in has been stored; a fresh session checker takes over from the account pages.
    void signedIn();
    void signedOut(SignOutCause cause);
    // The service refused the session without ending it.
    void sessionRefused();
    // The service refused the sign-in until the address is verified.
    void emailNotVerified();
    // The account has as many devices as its plan allows.
    void deviceLimitReached(const QString &email);
};
