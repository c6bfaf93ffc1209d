#pragma once

#include "models/api_data_response.h"
#include "models/model_auth_request.h"
#include "models/model_auth_response.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

// What the service said to a sign-in.
struct SignInAnswer {
    enum class Outcome {
        // `session` holds the new session.
        SignedIn,
        // The account must be verified first; `message` says so.
        EmailNotVerified,
        // The account has as many devices as its plan allows; `message` says so.
        DeviceLimitReached,
        // Anything else: the service's refusal (shown already) or no answer.
        NotSignedIn,
    };
    Outcome outcome = Outcome::NotSignedIn;
    std::optional<ModelAuthResponse> session;
    QString message;
};

// The account operations of the sign-in page and of the profile and password screens. A screen
// creates one when it needs it; the object holds nothing, and an operation keeps running if it goes
// away. These operations do not check connectivity first: without a connection the request itself
// fails.
class AuthService {
  public:
    // Asks the service for a session. Never throws: an answer that cannot be read is reported,
    // shown and taken as no sign-in. Stores nothing.
    QCoro::Task<SignInAnswer> signIn(ModelAuthRequest request);
    // True once the service has changed the password; the session then ends.
    QCoro::Task<bool> updatePassword(QString oldPassword, QString newPassword);
    // Fetches the account's current name into the preference store, where the profile screen
    // reads it. Shows nothing.
    QCoro::Task<> sendVerificationRequestToGetUpdatedName();
    QCoro::Task<> updateUser(QString name);
    // code: the four digits mailed for deleting the account.
    QCoro::Task<APIDataResponse> deleteUser(QString code);
};
