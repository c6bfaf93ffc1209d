#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_auth_response.h"

#include <optional>

// The signed-in session and the few texts the account pages hand to each other.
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

    void setEmail(const QString &value) {
        email = value;
        notifyListeners();
    }
    void setVerCode(const QString &value) {
        verCode = value;
        notifyListeners();
    }
};
