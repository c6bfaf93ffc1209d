#include "screens/auth/auth_faults.h"

#include "core/task_helpers.h"
#include "services/exception_sending_service.h"
#include "utils/alerts.h"

namespace {
void report(const QString &operation, const QString &text) {
    RVException fault;
    fault.methodName = operation;
    fault.message = text;
    fault.details = operation;
    startDetached(ExceptionSendingService::sendOccuredException(std::move(fault)),
                  QStringLiteral("sendOccuredException"));
}
} // namespace

void AuthFaults::reportAndShow(const QString &operation, const std::exception &error) {
    const QString text = QString::fromUtf8(error.what());
    report(operation, text);
    Utils::showDefaultAlert(text);
}

void AuthFaults::reportAndAlert(const QString &operation, const std::exception &error) {
    report(operation, QString::fromUtf8(error.what()));
    Utils::showDefaultAlert();
}
