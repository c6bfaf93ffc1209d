#include "services/answer_policy.h"

#include "core/logging.h"
#include "models/json_text.h"
#include "services/exception_sending_service.h"
#include "services/session_access.h"
#include "utils/alerts.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QCoro/QCoroFuture>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace AnswerPolicy {
namespace {

// An answer whose body is not the service's envelope. The text goes into fault reports.
class UnreadableAnswer : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Answers above this are decoded on a worker thread, so that the window keeps answering while a
// large body is parsed and read into records.
constexpr qsizetype decodeInWorkerAbove = 256 * 1024;

std::function<bool()> &connectivityCheck() {
    static std::function<bool()> check;
    return check;
}

// The envelope of a body, or why it cannot be read. Runs on any thread.
struct Decoded {
    APIDataResponse envelope;
    std::string problem;
};

std::shared_ptr<Decoded> decodeBody(const QByteArray &body, int status) {
    auto decoded = std::make_shared<Decoded>();
    // The parser's own messages quote the body, which may hold clip texts: say only what failed.
    JsonText::Decoded json = JsonText::decode(body);
    if (!json.value) {
        decoded->problem = "the answer with HTTP status " + std::to_string(status) + " is " +
                           (json.problem == "not JSON" ? json.problem : "refused: " + json.problem);
        return decoded;
    }
    try {
        decoded->envelope = APIDataResponse::fromJson(*json.value);
    } catch (const std::exception &error) {
        decoded->problem = error.what();
    }
    return decoded;
}

QCoro::Task<APIDataResponse> decodeEnvelope(QByteArray body, int status) {
    std::shared_ptr<Decoded> decoded;
    if (body.size() <= decodeInWorkerAbove) {
        decoded = decodeBody(body, status);
    } else {
        auto promise = std::make_shared<QPromise<std::shared_ptr<Decoded>>>();
        QFuture<std::shared_ptr<Decoded>> future = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start([promise, body = std::move(body), status] {
            promise->addResult(decodeBody(body, status));
            promise->finish();
        });
        decoded = co_await future;
    }
    if (!decoded->problem.empty()) throw UnreadableAnswer(decoded->problem);
    co_return std::move(decoded->envelope);
}

void handleOk(const Operation &operation, const APIDataResponse &result) {
    if (operation.failAlert && result.isFail() &&
        !(result.message && operation.unshownMessages.contains(*result.message)))
        Utils::showDefaultAlert(result.message);
    if (operation.onOk) operation.onOk(result);
}

// A fault of the operation or its exchange: said in the diagnostics, and reported and shown
// unless the operation is quiet about it.
void fail(const Operation &operation, const Delivery &delivery, const QString &message,
          const QString &where, bool certificateRefused) {
    if (RequestTransport::isClosing()) {
        // Nobody is left to tell; the caller sees the empty response.
        qCInfo(lcNet).noquote() << operation.name << "ended:" << message;
        return;
    }
    qCWarning(lcNet).noquote() << operation.name << "failed:" << message;
    if (certificateRefused) {
        // Nothing was sent, and a report would go to the same service.
        if (operation.reportsFaults)
            Utils::showDefaultAlert(RequestPipeline::certificateRefusedText);
        return;
    }
    const bool quiet = !delivery.reached && operation.quietWhenUnreachable;
    if (operation.reportsFaults && !quiet) {
        ExceptionSendingService::report(operation.name, message, where);
        Utils::showDefaultAlert();
    }
}

} // namespace

bool maySend(const Operation &operation) {
    using RequestPipeline::ConnectivityCheck;
    if (operation.connectivity != ConnectivityCheck::None &&
        (connectivityCheck() && !connectivityCheck()())) {
        if (operation.connectivity == ConnectivityCheck::AlertWhenOffline &&
            !operation.quietWhenUnreachable)
            Utils::showDefaultAlert(QStringLiteral("No Internet"));
        qCInfo(lcNet).noquote() << operation.name << "not sent: no connection";
        return false;
    }
    if (operation.requiresStoredToken && Session::storedAccessToken().isEmpty()) {
        qCInfo(lcNet).noquote() << operation.name << "not sent: no stored access token";
        return false;
    }
    return true;
}

QCoro::Task<> takeAnswer(const Operation &operation, RequestTransport::Answer answer,
                         Delivery &delivery) {
    if (operation.quietWhenUnreachable && isPassingTrouble(answer.status)) {
        // The caller tries again later; the body (a proxy's page, say) is not read.
    } else if (answer.status == 200) {
        delivery.response = co_await decodeEnvelope(std::move(answer.body), answer.status);
        handleOk(operation, delivery.response);
    } else if (answer.status == 401) {
        emit RequestPipeline::Refusals::instance().unauthorized(operation.unauthorized,
                                                                operation.unauthorizedAlert);
    } else if (operation.otherStatus == RequestPipeline::OtherStatus::AlertMessage) {
        delivery.response = co_await decodeEnvelope(std::move(answer.body), answer.status);
        Utils::showDefaultAlert(delivery.response.message);
    }
}

void takeNoAnswer(const Operation &operation, const RequestTransport::Answer &answer,
                  Delivery &delivery, const QString &where) {
    delivery.mayHaveArrived = answer.mayHaveArrived;
    fail(operation, delivery, answer.failure, where, answer.certificateRefused);
}

void takeFault(const Operation &operation, Delivery &delivery, const QString &message,
               const QString &where) {
    // Whatever failed, it was not the answer's arrival.
    delivery.mayHaveArrived = false;
    fail(operation, delivery, message, where, false);
}

void takeUnknownFault(const Operation &operation, const Delivery &delivery, const QString &where) {
    if (RequestTransport::isClosing()) return;
    qCWarning(lcNet).noquote() << operation.name << "failed with an unknown fault";
    if (operation.reportsFaults && (delivery.reached || !operation.quietWhenUnreachable)) {
        ExceptionSendingService::report(operation.name, QStringLiteral("unknown fault"), where);
        Utils::showDefaultAlert();
    }
}

bool isPassingTrouble(int status) {
    return status >= 500 || status == 408 || status == 429;
}

void setConnectivityCheck(std::function<bool()> hasConnection) {
    connectivityCheck() = std::move(hasConnection);
}

} // namespace AnswerPolicy
