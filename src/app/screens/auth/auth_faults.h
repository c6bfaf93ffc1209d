#pragma once

#include <QString>

#include <exception>

namespace AuthFaults {
// A fault of an account page: reported to the service without waiting, and its text shown with
// the default alert.
void reportAndShow(const QString &operation, const std::exception &error);
// The same, but the user sees the default "Something went wrong".
void reportAndAlert(const QString &operation, const std::exception &error);
} // namespace AuthFaults
