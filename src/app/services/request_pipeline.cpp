#include "services/request_pipeline.h"

#include "core/build_settings.h"
#include "core/logging.h"
#include "models/json_text.h"
#include "core/task_helpers.h"
#include "services/session_access.h"
#include "services/exception_sending_service.h"
#include "services/reply_finished.h"
#include "utils/alerts.h"
#include "utils/device_string.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QIODevice>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QCoro/QCoroFuture>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

using Json = nlohmann::ordered_json;

namespace RequestPipeline {
namespace {

// A fault of the exchange itself. Its text goes into fault reports, so it names the kind of
// failure and never the address: the query carries the service token, e-mail addresses and
// search texts.
class RequestFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The service's certificate did not verify: nothing was sent, and nothing is worth retrying or
// reporting (a report would go to the same service).
class CertificateRefused : public RequestFault {
  public:
    using RequestFault::RequestFault;
};

// The request went out, but no readable answer came back: the service may have acted on it.
class AnswerLost : public RequestFault {
  public:
    using RequestFault::RequestFault;
};

// Answers above this are decoded on a worker thread, so that the window keeps answering while a
// large body is parsed and read into records.
constexpr qsizetype decodeInWorkerAbove = 256 * 1024;

qint64 maxAnswerBytes() {
    return BuildSettings::current().maxAnswerBytes;
}

std::chrono::milliseconds transferTimeout() {
    return BuildSettings::current().requestTimeout;
}

std::function<bool()> &connectivityCheck() {
    static std::function<bool()> check;
    return check;
}

int &inFlight() {
    static int count = 0;
    return count;
}

// Set once the application object is going: no exchange starts any more.
bool &closing() {
    static bool value = false;
    return value;
}

QNetworkAccessManager *&networkManager() {
    static QNetworkAccessManager *manager = nullptr;
    return manager;
}

// Runs as the application object goes, while its event loop machinery still works: the
// exchanges still in flight are aborted, so that each waiting coroutine is answered (with a
// quiet fault) and finishes instead of waiting for ever on a deleted reply, and their replies are
// deleted before the manager.
void endExchangesAtExit() {
    closing() = true;
    QNetworkAccessManager *manager = std::exchange(networkManager(), nullptr);
    if (!manager) return;
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>())
        replies.append(reply);
    for (const QPointer<QNetworkReply> &reply : replies)
        if (reply && !reply->isFinished()) reply->abort();
    // The ended exchanges handed their replies to deleteLater.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete manager;
}

// Replies must never outlive the manager that made them.
QNetworkAccessManager &network() {
    if (!networkManager()) {
        networkManager() = new QNetworkAccessManager;
        qAddPostRoutine(endExchangesAtExit);
    }
    return *networkManager();
}

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

ModelUserDetails sessionUser() {
    const auto session = Session::current();
    if (!session || !session->user) throw RequestFault("there is no signed-in user");
    return *session->user;
}

QString sessionAccessToken() {
    const auto session = Session::current();
    if (!session || !session->accessToken) throw RequestFault("the session has no access token");
    return *session->accessToken;
}

// Each value is one URI query component: "&", "#", "+", blanks and every non-ASCII character
// are escaped, so the service reads back exactly the text that was given.
QByteArray queryText(const QList<std::pair<QString, QString>> &items) {
    QByteArray text;
    for (const auto &[key, value] : items) {
        if (!text.isEmpty()) text += '&';
        text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return text;
}

QNetworkRequest buildRequest(const Operation &operation, const Request &request) {
    const BuildSettings &settings = BuildSettings::current();
    QList<std::pair<QString, QString>> query;
    const bool anonymous =
        operation.headers == HeaderSet::Anonymous || operation.headers == HeaderSet::UpdateCheck;
    if (anonymous) query.append({QStringLiteral("token"), settings.serviceAccessToken});
    query.append(request.query);

    QByteArray address = settings.restBaseUrl.toUtf8() + request.path.toUtf8();
    if (!query.isEmpty()) address += '?' + queryText(query);
    QNetworkRequest network(QUrl::fromEncoded(address, QUrl::StrictMode));

    switch (operation.headers) {
    case HeaderSet::Anonymous:
        network.setRawHeader("CustomToken", settings.clientToken.toUtf8());
        break;
    case HeaderSet::Session:
    case HeaderSet::SessionWithPassword:
        network.setRawHeader("AuthToken", sessionAccessToken().toUtf8());
        network.setRawHeader("DeviceToken", Utils::getDeviceString().toUtf8());
        break;
    case HeaderSet::UpdateCheck:
        network.setRawHeader("CustomToken", settings.clientToken.toUtf8());
        network.setRawHeader("DeviceToken", Utils::getDeviceString().toUtf8());
        break;
    }
    network.setRawHeader("Content-Type", "application/json");
    if (operation.headers == HeaderSet::SessionWithPassword)
        network.setRawHeader("PasswordToken", operation.password.toUtf8());
    network.setTransferTimeout(int(transferTimeout().count()));
    return network;
}

struct Answer {
    int status = 0;
    QByteArray body;
};

// A request body that can be read once only. The network layer sends a request again by itself
// when a connection closes before the answer; for an upload that would store the clip twice
// when the service had already taken it. It can only do so by rewinding the body, which this one
// refuses, so a lost answer ends the request with an error instead.
class OneShotBody : public QIODevice {
  public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return m_data.size() - m_read + QIODevice::bytesAvailable();
    }
    qint64 size() const override { return m_data.size(); }
    bool atEnd() const override { return m_read >= m_data.size() && QIODevice::atEnd(); }
    bool reset() override { return false; }

  protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_read);
        if (count <= 0) return m_read >= m_data.size() ? -1 : 0;
        std::memcpy(data, m_data.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

  private:
    QByteArray m_data;
    qint64 m_read = 0;
};

QNetworkReply *sendOnce(QNetworkAccessManager &manager, QNetworkRequest request,
                        const QByteArray &method, const QByteArray &body) {
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OneShotBody(body, nullptr);
    QNetworkReply *reply = method == "POST"  ? manager.post(request, device)
                           : method == "PUT" ? manager.put(request, device)
                                             : manager.sendCustomRequest(request, method, device);
    device->setParent(reply);
    return reply;
}

QString errorName(QNetworkReply::NetworkError error) {
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QString::number(int(error));
}

// One exchange. Errors below the HTTP level (refused, dropped, timed out, TLS) are faults;
// every HTTP status is an answer.
QCoro::Task<Answer> exchange(QNetworkRequest request, QByteArray method,
                             std::optional<QByteArray> body) {
    if (closing()) throw RequestFault("the application is closing");
    QNetworkAccessManager &manager = network();
    QNetworkReply *started = nullptr;
    if (method == "GET")
        started = manager.get(request);
    else if (method == "DELETE" && !body)
        started = manager.deleteResource(request);
    else if (body || method == "POST" || method == "PUT")
        started = sendOnce(manager, request, method, body.value_or(QByteArray()));
    else
        started = manager.sendCustomRequest(request, method);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(started);

    // An answer larger than any the service gives is cut off as soon as it shows.
    const qint64 limit = maxAnswerBytes();
    auto tooLarge = std::make_shared<bool>(false);
    auto checkSize = [raw = started, limit, tooLarge](qint64 received) {
        const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
        if (received > limit || (announced.isValid() && announced.toLongLong() > limit)) {
            if (*tooLarge) return;
            *tooLarge = true;
            raw->abort();
        }
    };
    QObject::connect(started, &QNetworkReply::metaDataChanged, started,
                     [checkSize] { checkSize(0); });
    QObject::connect(started, &QNetworkReply::downloadProgress, started,
                     [checkSize](qint64 received, qint64) { checkSize(received); });

    ++inFlight();
    struct Done {
        ~Done() { --inFlight(); }
    } done;
    co_await ReplyFinished(reply.get());

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A refused session is known from the status alone: its body is never read.
    if (status.isValid() && status.toInt() == 401) co_return Answer{401, {}};
    if (*tooLarge)
        throw AnswerLost("the answer is larger than " + std::to_string(limit) + " bytes");
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::ContentReSendError)
        throw AnswerLost("the connection closed before the answer; the request is not sent again");
    const bool belowHttp =
        error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || belowHttp) {
        const std::string why =
            "no answer from the service (" + errorName(error).toStdString() + ")";
        if (error == QNetworkReply::SslHandshakeFailedError)
            throw CertificateRefused("the service's certificate could not be verified");
        // Only a connection that never opened surely carried nothing.
        if (error == QNetworkReply::ConnectionRefusedError ||
            error == QNetworkReply::HostNotFoundError ||
            error == QNetworkReply::NetworkSessionFailedError)
            throw RequestFault(why);
        throw AnswerLost(why);
    }
    co_return Answer{status.toInt(), reply->readAll()};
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

QCoro::Task<APIDataResponse> decodeEnvelope(Answer answer) {
    std::shared_ptr<Decoded> decoded;
    if (answer.body.size() <= decodeInWorkerAbove) {
        decoded = decodeBody(answer.body, answer.status);
    } else {
        auto promise = std::make_shared<QPromise<std::shared_ptr<Decoded>>>();
        QFuture<std::shared_ptr<Decoded>> future = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start(
            [promise, body = std::move(answer.body), status = answer.status] {
                promise->addResult(decodeBody(body, status));
                promise->finish();
            });
        decoded = co_await future;
    }
    if (!decoded->problem.empty()) throw RequestFault(decoded->problem);
    co_return std::move(decoded->envelope);
}

void handleOk(const Operation &operation, const APIDataResponse &result) {
    if (operation.failAlert && result.isFail() &&
        !(result.message && operation.unshownMessages.contains(*result.message)))
        Utils::showDefaultAlert(result.message);
    if (operation.onOk) operation.onOk(result);
}

std::function<void()> &answerListener() {
    static std::function<void()> listener;
    return listener;
}

} // namespace

QCoro::Task<APIDataResponse> send(Operation operation) {
    Delivery delivery = co_await deliver(std::move(operation));
    co_return std::move(delivery.response);
}

void setAnswerListener(std::function<void()> listener) {
    answerListener() = std::move(listener);
}

QCoro::Task<Delivery> deliver(Operation operation) {
    Delivery delivery;
    APIDataResponse &result = delivery.response;
    QString where = operation.name;
    try {
        if (operation.connectivity != ConnectivityCheck::None &&
            (connectivityCheck() && !connectivityCheck()())) {
            if (operation.connectivity == ConnectivityCheck::AlertWhenOffline &&
                !operation.quietWhenUnreachable)
                Utils::showDefaultAlert(QStringLiteral("No Internet"));
            qCInfo(lcNet).noquote() << operation.name << "not sent: no connection";
            co_return delivery;
        }
        if (operation.requiresStoredToken && Session::storedAccessToken().isEmpty()) {
            qCInfo(lcNet).noquote() << operation.name << "not sent: no stored access token";
            co_return delivery;
        }

        const Request request = operation.request();
        where = QString::fromLatin1(request.method) + u' ' + request.path;
        const QNetworkRequest network = buildRequest(operation, request);
        std::optional<QByteArray> body;
        if (request.body) body = QByteArray::fromStdString(request.body->dump());

        QElapsedTimer clock;
        clock.start();
        const Answer answer = co_await exchange(network, request.method, std::move(body));
        delivery.reached = true;
        delivery.status = answer.status;
        if (answerListener()) answerListener()();
        where += QStringLiteral(", HTTP %1").arg(answer.status);
        qCDebug(lcNet).noquote() << operation.name << where << clock.elapsed() << "ms";

        if (operation.quietWhenUnreachable && isPassingTrouble(answer.status)) {
            // The caller tries again later; the body (a proxy's page, say) is not read.
        } else if (answer.status == 200) {
            result = co_await decodeEnvelope(answer);
            handleOk(operation, result);
        } else if (answer.status == 401) {
            emit Refusals::instance().unauthorized(operation.unauthorized,
                                                   operation.unauthorizedAlert);
        } else if (operation.otherStatus == OtherStatus::AlertMessage) {
            result = co_await decodeEnvelope(answer);
            Utils::showDefaultAlert(result.message);
        }
    } catch (const std::exception &error) {
        delivery.mayHaveArrived = dynamic_cast<const AnswerLost *>(&error) != nullptr;
        const QString message = QString::fromUtf8(error.what());
        if (closing()) {
            // Nobody is left to tell; the caller sees the empty response.
            qCInfo(lcNet).noquote() << operation.name << "ended:" << message;
            co_return delivery;
        }
        qCWarning(lcNet).noquote() << operation.name << "failed:" << message;
        if (dynamic_cast<const CertificateRefused *>(&error)) {
            if (operation.reportsFaults) Utils::showDefaultAlert(certificateRefusedText);
            co_return delivery;
        }
        const bool quiet = !delivery.reached && operation.quietWhenUnreachable;
        if (operation.reportsFaults && !quiet) {
            ExceptionSendingService::report(operation.name, message, where);
            Utils::showDefaultAlert();
        }
    } catch (...) {
        if (closing()) co_return delivery;
        qCWarning(lcNet).noquote() << operation.name << "failed with an unknown fault";
        if (operation.reportsFaults && (delivery.reached || !operation.quietWhenUnreachable)) {
            ExceptionSendingService::report(operation.name, QStringLiteral("unknown fault"), where);
            Utils::showDefaultAlert();
        }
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
    if (!user.id) throw RequestFault("the signed-in user has no number");
    return *user.id;
}

QString sessionEmail() {
    const ModelUserDetails user = sessionUser();
    if (!user.email) throw RequestFault("the signed-in user has no e-mail address");
    return *user.email;
}

bool isPassingTrouble(int status) {
    return status >= 500 || status == 408 || status == 429;
}

std::chrono::milliseconds transferTimeoutNow() {
    return transferTimeout();
}

void setConnectivityCheck(std::function<bool()> hasConnection) {
    connectivityCheck() = std::move(hasConnection);
}

Refusals &Refusals::instance() {
    static Refusals refusals;
    return refusals;
}

int requestsInFlight() {
    return inFlight();
}

} // namespace RequestPipeline
