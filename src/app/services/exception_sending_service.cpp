#include "services/exception_sending_service.h"

#include "core/task_helpers.h"
#include "services/session_access.h"
#include "models/model_exception_api_insert.h"
#include "services/request_pipeline.h"
#include "utils/alerts.h"
#include "utils/app_info.h"

#include <QDateTime>

using namespace RequestPipeline;

namespace {
QString reportingUser() {
    const auto session = Session::current();
    if (session && session->user && session->user->id) return QString::number(*session->user->id);
    return QStringLiteral("System User");
}
} // namespace

QCoro::Task<APIDataResponse> ExceptionSendingService::sendOccuredException(RVException exception) {
    exception.user = reportingUser();
    exception.dateTime = Utils::getDateTimeFormat(QDateTime::currentDateTime());
    exception.platform = QStringLiteral("Desktop");
    exception.version = Utils::getAppVersion();
    exception.os = QStringLiteral("Windows");
    const ModelExceptionAPIInsert insert{exception};

    Operation operation;
    operation.name = QStringLiteral("sendOccuredException");
    operation.headers = HeaderSet::Anonymous;
    operation.connectivity = ConnectivityCheck::SilentWhenOffline;
    operation.request = [body = insert.toJson()] {
        return Request{"POST", QStringLiteral("/Exception/Insert"), {}, body};
    };
    operation.failAlert = false;
    operation.unauthorized = Unauthorized::Silent;
    operation.otherStatus = OtherStatus::Silent;
    operation.reportsFaults = false;
    co_return co_await send(std::move(operation));
}

void ExceptionSendingService::report(const QString &operation, const QString &message,
                                     const QString &details) {
    RVException exception;
    exception.methodName = operation;
    exception.message = message;
    exception.details = details;
    startDetached(sendOccuredException(std::move(exception)),
                  QStringLiteral("sendOccuredException"));
}
