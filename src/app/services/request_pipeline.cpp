#include "services/request_pipeline.h"

#include "core/build_settings.h"
#include "core/logging.h"
#include "core/task_helpers.h"
#include "services/session_access.h"
#include "platform/connectivity.h"
#include "services/exception_sending_service.h"
#include "utils/alerts.h"
#include "utils/device_string.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QCoro/QCoroNetworkReply>

#include <memory>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace RequestPipeline {
namespace {

constexpr auto signOutDelay = std::chrono::seconds(5);
const QString signOutWarning = QStringLiteral(
    "The application will sign out in 5 seconds, so please make sure to copy your entered data!");

// A fault of the exchange itself. Its text goes into fault reports, so it names the kind of
// failure and never the address: the query carries the service token, e-mail addresses and
// search texts.
class RequestFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::chrono::milliseconds &transferTimeout() {
    static std::chrono::milliseconds timeout = std::chrono::seconds(30);
    return timeout;
}

int &inFlight() {
    static int count = 0;
    return count;
}

// Lives as long as the application; replies must never outlive the manager that made them.
QNetworkAccessManager &network() {
    static auto *manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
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

QString errorName(QNetworkReply::NetworkError error) {
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QString::number(int(error));
}

// One exchange. Errors below the HTTP level (refused, dropped, timed out, TLS) are faults;
// every HTTP status is an answer.
QCoro::Task<Answer> exchange(QNetworkRequest request, QByteArray method,
                             std::optional<QByteArray> body) {
    QNetworkAccessManager &manager = network();
    QNetworkReply *started = nullptr;
    if (method == "GET")
        started = manager.get(request);
    else if (method == "POST")
        started = manager.post(request, body.value_or(QByteArray()));
    else if (method == "PUT")
        started = manager.put(request, body.value_or(QByteArray()));
    else if (method == "DELETE" && !body)
        started = manager.deleteResource(request);
    else
        started = body ? manager.sendCustomRequest(request, method, *body)
                       : manager.sendCustomRequest(request, method);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(started);

    ++inFlight();
    struct Done {
        ~Done() { --inFlight(); }
    } done;
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const bool belowHttp =
        error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || belowHttp)
        throw RequestFault("no answer from the service (" + errorName(error).toStdString() + ")");
    co_return Answer{status.toInt(), reply->readAll()};
}

APIDataResponse decodeEnvelope(const Answer &answer) {
    const Json json = Json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
    // The parser's own messages quote the body, which may hold clip texts: say only what failed.
    if (json.is_discarded())
        throw RequestFault("the answer with HTTP status " + std::to_string(answer.status) +
                           " is not JSON");
    return APIDataResponse::fromJson(json);
}

void signOutNow() {
    Utils::showDefaultAlert(unauthorizedText);
    startSignOut(SignOutCause::Unauthorized);
}

void react(const Operation &operation) {
    switch (operation.unauthorized) {
    case Unauthorized::Splash:
        Utils::showDefaultAlert(operation.unauthorizedAlert);
        Session::refused();
        break;
    case Unauthorized::SignOut:
        signOutNow();
        break;
    case Unauthorized::SignOutAndSplash:
        signOutNow();
        Session::refused();
        break;
    case Unauthorized::DelayedSignOut:
        Utils::showDefaultAlert(signOutWarning);
        // One pending sign-out at a time: uploads refused together end the session once, five
        // seconds after the first refusal.
        if (!delayedSignOutTimer().isActive())
            delayedSignOutTimer().start(std::chrono::milliseconds(signOutDelay));
        break;
    case Unauthorized::AlertOnly:
        Utils::showDefaultAlert(operation.unauthorizedAlert);
        break;
    case Unauthorized::Silent:
        break;
    }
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
        if (operation.connectivity != ConnectivityCheck::None && !Connectivity::hasConnection()) {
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
        if (answerListener()) answerListener()();
        where += QStringLiteral(", HTTP %1").arg(answer.status);
        qCDebug(lcNet).noquote() << operation.name << where << clock.elapsed() << "ms";

        if (answer.status == 200) {
            result = decodeEnvelope(answer);
            handleOk(operation, result);
        } else if (answer.status == 401) {
            react(operation);
        } else if (operation.otherStatus == OtherStatus::AlertMessage) {
            result = decodeEnvelope(answer);
            Utils::showDefaultAlert(result.message);
        }
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        qCWarning(lcNet).noquote() << operation.name << "failed:" << message;
        const bool quiet = !delivery.reached && operation.quietWhenUnreachable;
        if (operation.reportsFaults && !quiet) {
            ExceptionSendingService::report(operation.name, message, where);
            Utils::showDefaultAlert();
        }
    } catch (...) {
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

void setTransferTimeoutForTests(std::chrono::milliseconds timeout) {
    transferTimeout() = timeout;
}

QTimer &delayedSignOutTimer() {
    static QTimer *timer = [] {
        auto *created = new QTimer(QCoreApplication::instance());
        created->setSingleShot(true);
        QObject::connect(created, &QTimer::timeout, created, [] { signOutNow(); });
        return created;
    }();
    return *timer;
}

int requestsInFlight() {
    return inFlight();
}

} // namespace RequestPipeline
