#include "services/exception_sending_service.h"

#include "core/build_settings.h"
#include "core/task_helpers.h"
#include "services/session_access.h"
#include "models/model_exception_api_insert.h"
#include "services/request_pipeline.h"
#include "utils/alerts.h"
#include "utils/app_info.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <map>
#include <memory>

using namespace RequestPipeline;

namespace {
std::chrono::milliseconds throttleWindow() {
    return BuildSettings::current().faultReportWindow;
}

// One kind of fault inside its throttle window: the first report went out when the window
// opened; later ones are counted and summed up in one report when the window closes. The timer
// runs only while a window is open, so an idle program has none.
struct HeldBack {
    QString operation;
    QString message;
    QString details;
    int count = 0;
    std::unique_ptr<QTimer> timer;
};

std::map<QString, HeldBack> &heldBack() {
    static std::map<QString, HeldBack> kinds;
    return kinds;
}

void sendNow(const QString &operation, const QString &message, const QString &details) {
    RVException exception;
    exception.methodName = operation;
    exception.message = message;
    exception.details = details;
    startDetached(ExceptionSendingService::sendOccuredException(std::move(exception)),
                  QStringLiteral("sendOccuredException"));
}

void closeWindow(const QString &kind) {
    auto it = heldBack().find(kind);
    // The window may have been forgotten by a reset before its timer fired.
    if (it == heldBack().end()) return;
    const int count = it->second.count;
    const QString operation = it->second.operation;
    const QString message = it->second.message;
    const QString details = it->second.details;
    // This runs inside the timer's own timeout signal, so the timer must outlive the call: it is
    // released from the entry before the erase and deleted later by the event loop.
    it->second.timer.release()->deleteLater();
    heldBack().erase(it);
    // Five equal reports in one minute give one report at once and a sum-up here saying 4 more in
    // the last 60 s. The sum-up opens no window, so the next fault of the kind is sent at once.
    if (count > 0)
        sendNow(operation, message,
                QStringLiteral("%1 more reports of this fault in the last %2 s were not sent; "
                               "the last one: %3")
                    .arg(count)
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(throttleWindow()).count())
                    .arg(details));
}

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
    // A report that fails must not raise another report, which could fail the same way and go on
    // without end.
    operation.reportsFaults = false;
    co_return co_await send(std::move(operation));
}

void ExceptionSendingService::report(const QString &operation, const QString &message,
                                     const QString &details) {
    if (throttleWindow().count() <= 0) {
        sendNow(operation, message, details);
        return;
    }
    const QString kind = operation + QChar(0) + message;
    auto it = heldBack().find(kind);
    if (it != heldBack().end()) {
        ++it->second.count;
        it->second.details = details;
        return;
    }
    HeldBack &entry = heldBack()[kind];
    entry.operation = operation;
    entry.message = message;
    entry.timer = std::make_unique<QTimer>();
    entry.timer->setSingleShot(true);
    QObject::connect(entry.timer.get(), &QTimer::timeout, QCoreApplication::instance(),
                     [kind] { closeWindow(kind); });
    entry.timer->start(throttleWindow());
    sendNow(operation, message, details);
}
