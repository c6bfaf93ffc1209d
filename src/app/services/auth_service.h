#pragma once

#include "models/api_data_response.h"

#include <QString>
#include <QCoro/QCoroTask>

// The account operations of the profile and password screens. A screen creates one when it
// needs it; the object holds nothing, and an operation keeps running if it goes away. These
// operations do not check connectivity first: without a connection the request itself fails.
class AuthService {
  public:
    // True once the service has changed the password; the session then ends.
    QCoro::Task<bool> updatePassword(QString oldPassword, QString newPassword);
    // Fetches the account's current name into the preference store, where the profile screen
    // reads it. Shows nothing.
    QCoro::Task<> sendVerificationRequestToGetUpdatedName();
    QCoro::Task<> updateUser(QString name);
    // code: the four digits mailed for deleting the account.
    QCoro::Task<APIDataResponse> deleteUser(QString code);
};
