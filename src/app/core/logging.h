#pragma once

#include <QLoggingCategory>

// Diagnostic categories. Lines never carry a password, token, device string or clip content.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

namespace Logging {
// Diagnostic lines, one line each, prefixed by their category: debug and info lines to standard
// output, warnings, critical and fatal lines to standard error.
void installHandler();
} // namespace Logging
