#include "services/request_pipeline.h"

#include "core/logging.h"
#include "core/task_helpers.h"
#include "services/answer_policy.h"
#include "services/request_transport.h"
#include "services/session_access.h"
#include "utils/device_string.h"

#include <QElapsedTimer>

#include <stdexcept>
#include <utility>

namespace RequestPipeline {
namespace {

// A session value that a request needs is not there. Its text goes into fault reports.
class SessionFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

ModelUserDetails sessionUser() {
    const auto session = Session::current();
    if (!session || !session->user) throw SessionFault("there is no signed-in user");
    return *session->user;
}

QString sessionAccessToken() {
    const auto session = Session::current();
    if (!session || !session->accessToken) throw SessionFault("the session has no access token");
    return *session->accessToken;
}

// The values the operation's header set carries, read in the order its headers are written.
RequestTransport::HeaderValues headerValuesOf(const Operation &operation) {
    RequestTransport::HeaderValues values;
    switch (operation.headers) {
    case HeaderSet::Anonymous:
        break;
    case HeaderSet::Session:
    case HeaderSet::SessionWithPassword:
        values.accessToken = sessionAccessToken();
        values.deviceString = Utils::getDeviceString();
        break;
    case HeaderSet::UpdateCheck:
        values.deviceString = Utils::getDeviceString();
        break;
    }
    if (operation.headers == HeaderSet::SessionWithPassword) values.password = operation.password;
    return values;
}

std::function<void()> &answerListener() {
    static std::function<void()> listener;
    return listener;
}

} // namespace

// An operation taken on the spot is one sent ahead and taken at once.
QCoro::Task<APIDataResponse> send(Operation operation) {
    return send(sendAhead(std::move(operation)));
}

QCoro::Task<APIDataResponse> send(SentAhead ahead) {
    Delivery delivery = co_await deliver(std::move(ahead));
    co_return std::move(delivery.response);
}

void setAnswerListener(std::function<void()> listener) {
    answerListener() = std::move(listener);
}

SentAhead::~SentAhead() = default;

SentAhead sendAhead(Operation operation) {
    SentAhead ahead;
    ahead.m_where = operation.name;
    try {
        if (AnswerPolicy::maySend(operation)) {
            const Request request = operation.request();
            ahead.m_where = QString::fromLatin1(request.method) + u' ' + request.path;
            RequestTransport::Outgoing outgoing{request.method,    request.path,
                                                request.query,     std::nullopt,
                                                operation.headers, headerValuesOf(operation)};
            if (request.body) outgoing.body = QByteArray::fromStdString(request.body->dump());
            ahead.m_clock.start();
            ahead.m_answer = RequestTransport::send(std::move(outgoing));
        }
    } catch (const std::exception &error) {
        ahead.m_fault = QString::fromUtf8(error.what());
    } catch (...) {
        ahead.m_fault = QString();
    }
    ahead.m_operation = std::move(operation);
    return ahead;
}

QCoro::Task<Delivery> deliver(Operation operation) {
    return deliver(sendAhead(std::move(operation)));
}

QCoro::Task<Delivery> deliver(SentAhead ahead) {
    Delivery delivery;
    const Operation &operation = ahead.m_operation;
    QString &where = ahead.m_where;
    if (ahead.m_fault) {
        if (ahead.m_fault->isNull())
            AnswerPolicy::takeUnknownFault(operation, delivery, where);
        else
            AnswerPolicy::takeFault(operation, delivery, *ahead.m_fault, where);
        co_return delivery;
    }
    if (!ahead.m_answer) co_return delivery;
    try {
        RequestTransport::Answer answer = co_await std::move(*ahead.m_answer);
        if (!answer.answered) {
            AnswerPolicy::takeNoAnswer(operation, answer, delivery, where);
            co_return delivery;
        }
        delivery.reached = true;
        delivery.status = answer.status;
        if (answerListener()) answerListener()();
        where += QStringLiteral(", HTTP %1").arg(answer.status);
        qCDebug(lcNet).noquote() << operation.name << where << ahead.m_clock.elapsed() << "ms";

        co_await AnswerPolicy::takeAnswer(operation, std::move(answer), delivery);
    } catch (const std::exception &error) {
        AnswerPolicy::takeFault(operation, delivery, QString::fromUtf8(error.what()), where);
    } catch (...) {
        AnswerPolicy::takeUnknownFault(operation, delivery, where);
    }
    co_return delivery;
}

// The operation returns its result whatever the sign-out does.
void startSignOut(SignOutCause cause) {
    try {
        Session::signOut(cause);
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("signOut"), error);
    }
}

qint64 sessionUserId() {
    const ModelUserDetails user = sessionUser();
    if (!user.id) throw SessionFault("the signed-in user has no number");
    return *user.id;
}

QString sessionEmail() {
    const ModelUserDetails user = sessionUser();
    if (!user.email) throw SessionFault("the signed-in user has no e-mail address");
    return *user.email;
}

bool isPassingTrouble(int status) {
    return AnswerPolicy::isPassingTrouble(status);
}

std::chrono::milliseconds transferTimeoutNow() {
    return RequestTransport::transferTimeout();
}

void setConnectivityCheck(std::function<bool()> hasConnection) {
    AnswerPolicy::setConnectivityCheck(std::move(hasConnection));
}

Refusals &Refusals::instance() {
    static Refusals refusals;
    return refusals;
}

int requestsInFlight() {
    return RequestTransport::requestsInFlight();
}

} // namespace RequestPipeline
