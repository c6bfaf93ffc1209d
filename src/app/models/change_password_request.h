#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Body of the password reset. The reset runs without a session, so the account is named by its
// e-mail address and proven by the verification code; oldPassword stays absent there.
struct ChangePasswordRequest {
    std::optional<QString> userEmail;
    std::optional<QString> email;
    std::optional<QString> oldPassword;
    std::optional<QString> newPassword;
    std::optional<QString> verificationCode;

    nlohmann::ordered_json toJson() const;
};
