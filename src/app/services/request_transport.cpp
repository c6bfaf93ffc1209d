#include "services/request_transport.h"

#include "core/build_settings.h"
#include "services/http_client.h"

#include <QCoreApplication>
#include <QLocale>
#include <QUrl>

#include <utility>

namespace RequestTransport {
namespace {

int &inFlight() {
    static int count = 0;
    return count;
}

bool &closing() {
    static bool value = false;
    return value;
}

// Runs as the application object goes, while its event loop machinery still works: the
// exchanges still in flight are ended, so that each waiting coroutine is answered (with a quiet
// fault) and finishes instead of waiting for ever, and what they leave is deleted.
void endExchangesAtExit() {
    closing() = true;
    HttpClient::closeAll();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each value is one URI query component: "&", "#", "+", blanks and every non-ASCII character
// are escaped, so that the service reads back exactly the text that was given.
QByteArray queryText(const QList<std::pair<QString, QString>> &items) {
    QByteArray text;
    for (const auto &[key, value] : items) {
        if (!text.isEmpty()) text += '&';
        text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return text;
}

// The languages the user reads, most wanted first, as browsers and Qt's own network stack send
// them; worked out once.
const QByteArray &acceptLanguage() {
    static const QByteArray value = [] {
        const QString locale = QLocale::system().name().replace(u'_', u'-');
        if (locale == QLatin1String("C")) return QByteArrayLiteral("en,*");
        if (locale.startsWith(QLatin1String("en-"))) return locale.toLatin1() + ",*";
        return locale.toLatin1() + ",en,*";
    }();
    return value;
}

// The request for the service, or why it cannot go: a header value that would end its line.
std::optional<HttpClient::Request> buildRequest(const Outgoing &outgoing) {
    const BuildSettings &settings = BuildSettings::current();
    const QUrl base(settings.restBaseUrl);
    HttpClient::Request request;
    request.secure = base.scheme() == QLatin1String("https");
    request.host = base.host();
    request.port = quint16(base.port(request.secure ? 443 : 80));
    request.method = outgoing.method;

    QList<std::pair<QString, QString>> query;
    const bool anonymous =
        outgoing.headers == HeaderSet::Anonymous || outgoing.headers == HeaderSet::UpdateCheck;
    if (anonymous) query.append({QStringLiteral("token"), settings.serviceAccessToken});
    query.append(outgoing.query);
    request.target = base.path(QUrl::FullyEncoded).toLatin1() +
                     QUrl::toPercentEncoding(outgoing.path, "/!$&'()*+,;=:@");
    if (!query.isEmpty()) request.target += '?' + queryText(query);

    HttpMessage::Fields &fields = request.fields;
    const auto field = [&fields](const char *name, const QByteArray &value) {
        fields.append({QByteArray(name), value});
    };
    switch (outgoing.headers) {
    case HeaderSet::Anonymous:
        field("CustomToken", settings.clientToken.toUtf8());
        break;
    case HeaderSet::Session:
    case HeaderSet::SessionWithPassword:
        field("AuthToken", outgoing.values.accessToken.toUtf8());
        field("DeviceToken", outgoing.values.deviceString.toUtf8());
        break;
    case HeaderSet::UpdateCheck:
        field("CustomToken", settings.clientToken.toUtf8());
        field("DeviceToken", outgoing.values.deviceString.toUtf8());
        break;
    }
    field("Content-Type", "application/json");
    if (outgoing.headers == HeaderSet::SessionWithPassword)
        field("PasswordToken", outgoing.values.password.toUtf8());
    field("Accept-Language", acceptLanguage());
    field("User-Agent", "Mozilla/5.0");
    for (const auto &[name, value] : fields)
        if (!HttpMessage::fieldFits(name, value)) return std::nullopt;

    request.body = outgoing.body;
    if (!request.body && (request.method == "POST" || request.method == "PUT"))
        request.body = QByteArray();
    request.maxBodyBytes = settings.maxAnswerBytes;
    request.timeout = transferTimeout();
    // A refused session is known from the status alone: its body is never read.
    request.statusWithoutBody = 401;
    return request;
}

Answer answered(int status, QByteArray body) {
    Answer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

// Nothing went out: the service cannot have acted on the request.
Answer notSent(const QString &failure) {
    Answer answer;
    answer.failure = failure;
    return answer;
}

} // namespace

QCoro::Task<Answer> send(Outgoing outgoing) {
    if (closing()) co_return notSent(QStringLiteral("the application is closing"));
    static const bool cleanupInstalled = [] {
        qAddPostRoutine(endExchangesAtExit);
        return true;
    }();
    Q_UNUSED(cleanupInstalled);
    std::optional<HttpClient::Request> request = buildRequest(outgoing);
    if (!request) co_return notSent(QStringLiteral("a header value holds a line break"));

    ++inFlight();
    struct Done {
        ~Done() { --inFlight(); }
    } done;
    HttpClient::Result result = co_await HttpClient::send(std::move(*request));
    switch (result.outcome) {
    case HttpClient::Result::Outcome::Answered:
        co_return answered(result.status, std::move(result.body));
    case HttpClient::Result::Outcome::NotSent: {
        Answer answer = notSent(result.failure);
        answer.certificateRefused = result.certificateRefused;
        co_return answer;
    }
    case HttpClient::Result::Outcome::Lost:
        break;
    }
    Answer answer = notSent(result.failure);
    answer.mayHaveArrived = true;
    co_return answer;
}

std::chrono::milliseconds transferTimeout() {
    return BuildSettings::current().requestTimeout;
}

int requestsInFlight() {
    return inFlight();
}

bool isClosing() {
    return closing();
}

} // namespace RequestTransport
