#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_auth_response.h"
#include "models/model_local_auth_values.h"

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
    // A fault leaves the holder as it was and does not notify.
    void checkAuthStatus();
    // Builds authResponse from decrypted stored values. Does not notify.
    void saveLocalValuesInState(const ModelLocalAuthValues &values);
    // Keeps a new sign-in, stores it in both places and hands over to a fresh session checker.
    void saveAuhResponseLocally(const ModelAuthResponse &response);
    void saveAuthDataInLocally(const std::optional<ModelUserDetails> &user,
                               const std::optional<ModelPlanDetails> &plan);
    // Writes stored values, as they are, to the preference store.
    void saveLocalDataInSharedPreferences(const ModelLocalAuthValues &values);
    // The access token for request headers, or "" without a session.
    QString checkUserAccessToken();
    void signOut();
};
