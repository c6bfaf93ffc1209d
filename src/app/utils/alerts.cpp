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

QString Utils::elideForDisplay(const QString &text, qsizetype maxLength) {
    if (text.size() <= maxLength) return text;
    qsizetype cut = qMax<qsizetype>(maxLength - 1, 0);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}

void Utils::showDefaultAlert(const std::optional<QString> &message, bool isError) {
    if (isError)
        postGuarded(defaultAlertInProgress,
                    {Utils::elideForDisplay(message.value_or(fallbackMessage)), ToastKind::Error});
    else
        postGuarded(defaultAlertInProgress,
                    {Utils::elideForDisplay(message.value_or(QString())), ToastKind::Success});
}

void RootUtils::showDefaultAlert(const std::optional<QString> &message) {
    postGuarded(rootAlertInProgress,
                {Utils::elideForDisplay(message.value_or(fallbackMessage)), ToastKind::Error});
}
