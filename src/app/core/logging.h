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
// Diagnostic lines go to standard output, one line each, prefixed by their category.
void installStdoutHandler();
} // namespace Logging
