#pragma once

#include <QString>

#include <optional>

namespace Utils {
// True when the whole text is one address of the usual shape; the text is not trimmed, so a
// blank at either end makes it invalid.
bool isValidEmail(const QString &text);
} // namespace Utils

// The account pages' field checks. They never return an error text for the field itself: a
// failing check shows an error toast instead, so the form never shows text under a field.
namespace AccountValidators {
// "Please enter your email!" / "Please enter valid email!"
std::optional<QString> validateEmail(const std::optional<QString> &text);
// Sign-in: only "Please enter your password!".
std::optional<QString> validateSignInPassword(const std::optional<QString> &text);
// Sign-up and new password: also "Password should be more than 9 characters!" below 9.
std::optional<QString> validatePassword(const std::optional<QString> &text);
// "Please enter your Name!"
std::optional<QString> validateName(const std::optional<QString> &text);
// "Please enter your password!" / "Passwords Do Not Match!"
std::optional<QString> validateConfirmPassword(const std::optional<QString> &text,
                                               const QString &password);

// The shortest password the service takes.
constexpr int minimumPasswordLength = 9;
} // namespace AccountValidators
