/*
 * Checks account form fields and reports a failure as a toast. Each check tests for emptiness
 * first and returns at the first failure, so one call shows at most one toast. The reporting
 * helper returns the same empty optional as a passing check, so the result does not tell a caller
 * which happened.
 */
#include "utils/validators.h"

#include "core/desktop_toast.h"

#include <QRegularExpression>

bool Utils::isValidEmail(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    // Anchored at both ends; "$" must not accept a trailing line break.
    return pattern.match(text).hasMatch() && !text.contains(QLatin1Char('\n'));
}

namespace {
// A missing text and an empty one count alike; a single blank is not empty. The checks call this
// before they dereference the optional.
bool isEmpty(const std::optional<QString> &text) {
    return !text || text->isEmpty();
}

std::optional<QString> fail(const QString &message) {
    DesktopToast::showErrorMessage(message);
    return std::nullopt;
}
} // namespace

std::optional<QString> AccountValidators::validateEmail(const std::optional<QString> &text) {
    if (isEmpty(text)) return fail(QStringLiteral("Please enter your email!"));
    if (!Utils::isValidEmail(*text)) return fail(QStringLiteral("Please enter valid email!"));
    return std::nullopt;
}

std::optional<QString>
AccountValidators::validateSignInPassword(const std::optional<QString> &text) {
    if (isEmpty(text)) return fail(QStringLiteral("Please enter your password!"));
    return std::nullopt;
}

std::optional<QString> AccountValidators::validatePassword(const std::optional<QString> &text) {
    if (isEmpty(text)) return fail(QStringLiteral("Please enter your password!"));
    // size() counts UTF-16 units: eight plain letters fail, nine pass.
    if (text->size() < minimumPasswordLength)
        return fail(QStringLiteral("Password should be more than 9 characters!"));
    return std::nullopt;
}

std::optional<QString> AccountValidators::validateName(const std::optional<QString> &text) {
    if (isEmpty(text)) return fail(QStringLiteral("Please enter your Name!"));
    return std::nullopt;
}

std::optional<QString>
AccountValidators::validateConfirmPassword(const std::optional<QString> &text,
                                           const QString &password) {
    if (isEmpty(text)) return fail(QStringLiteral("Please enter your password!"));
    if (*text != password) return fail(QStringLiteral("Passwords Do Not Match!"));
    return std::nullopt;
}
