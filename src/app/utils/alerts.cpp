#include "utils/alerts.h"

#include "core/desktop_toast.h"

#include <QTimer>

namespace {
const QString fallbackMessage = QStringLiteral("Something went wrong");

// Posts through one entry point: drops the request while that entry point's flag is set, and
// clears the flag only once the code that asked has run on.
void postGuarded(bool &inProgress, const Toast &toast) {
    if (inProgress) return;
    inProgress = true;
    DesktopToast::queue().post(toast);
    QTimer::singleShot(0, &DesktopToast::queue(), [&inProgress] { inProgress = false; });
}

bool defaultAlertInProgress = false;
bool rootAlertInProgress = false;
} // namespace

void Utils::showDefaultAlert(const std::optional<QString> &message, bool isError) {
    if (isError)
        postGuarded(defaultAlertInProgress, {message.value_or(fallbackMessage), ToastKind::Error});
    else
        postGuarded(defaultAlertInProgress, {message.value_or(QString()), ToastKind::Success});
}

void RootUtils::showDefaultAlert(const std::optional<QString> &message) {
    postGuarded(rootAlertInProgress, {message.value_or(fallbackMessage), ToastKind::Error});
}
