#include "services/request_transport.h"

#include "core/build_settings.h"
#include "services/reply_finished.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <cstring>
#include <memory>
#include <utility>

namespace RequestTransport {
namespace {

qint64 maxAnswerBytes() {
    return BuildSettings::current().maxAnswerBytes;
}

int &inFlight() {
    static int count = 0;
    return count;
}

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

QNetworkRequest buildRequest(const Outgoing &outgoing) {
    const BuildSettings &settings = BuildSettings::current();
    QList<std::pair<QString, QString>> query;
    const bool anonymous =
        outgoing.headers == HeaderSet::Anonymous || outgoing.headers == HeaderSet::UpdateCheck;
    if (anonymous) query.append({QStringLiteral("token"), settings.serviceAccessToken});
    query.append(outgoing.query);

    QByteArray address = settings.restBaseUrl.toUtf8() + outgoing.path.toUtf8();
    if (!query.isEmpty()) address += '?' + queryText(query);
    QNetworkRequest network(QUrl::fromEncoded(address, QUrl::StrictMode));

    switch (outgoing.headers) {
    case HeaderSet::Anonymous:
        network.setRawHeader("CustomToken", settings.clientToken.toUtf8());
        break;
    case HeaderSet::Session:
    case HeaderSet::SessionWithPassword:
        network.setRawHeader("AuthToken", outgoing.values.accessToken.toUtf8());
        network.setRawHeader("DeviceToken", outgoing.values.deviceString.toUtf8());
        break;
    case HeaderSet::UpdateCheck:
        network.setRawHeader("CustomToken", settings.clientToken.toUtf8());
        network.setRawHeader("DeviceToken", outgoing.values.deviceString.toUtf8());
        break;
    }
    network.setRawHeader("Content-Type", "application/json");
    if (outgoing.headers == HeaderSet::SessionWithPassword)
        network.setRawHeader("PasswordToken", outgoing.values.password.toUtf8());
    network.setTransferTimeout(int(transferTimeout().count()));
    return network;
}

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

QNetworkReply *start(QNetworkAccessManager &manager, const QNetworkRequest &request,
                     const QByteArray &method, const std::optional<QByteArray> &body) {
    if (method == "GET") return manager.get(request);
    if (method == "DELETE" && !body) return manager.deleteResource(request);
    if (body || method == "POST" || method == "PUT")
        return sendOnce(manager, request, method, body.value_or(QByteArray()));
    return manager.sendCustomRequest(request, method);
}

QString errorName(QNetworkReply::NetworkError error) {
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QString::number(int(error));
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

Answer lost(const QString &failure) {
    Answer answer = notSent(failure);
    answer.mayHaveArrived = true;
    return answer;
}

} // namespace

// Errors below the HTTP level (refused, dropped, timed out, TLS) are no answer; every HTTP
// status is one.
QCoro::Task<Answer> send(Outgoing outgoing) {
    const QNetworkRequest request = buildRequest(outgoing);
    if (closing()) co_return notSent(QStringLiteral("the application is closing"));
    QNetworkReply *started = start(network(), request, outgoing.method, outgoing.body);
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
    if (status.isValid() && status.toInt() == 401) co_return answered(401, {});
    if (*tooLarge) co_return lost(QStringLiteral("the answer is larger than %1 bytes").arg(limit));
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::ContentReSendError)
        co_return lost(QStringLiteral(
            "the connection closed before the answer; the request is not sent again"));
    const bool belowHttp =
        error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || belowHttp) {
        if (error == QNetworkReply::SslHandshakeFailedError) {
            Answer refused =
                notSent(QStringLiteral("the service's certificate could not be verified"));
            refused.certificateRefused = true;
            co_return refused;
        }
        const QString why = QStringLiteral("no answer from the service (%1)").arg(errorName(error));
        // Only a connection that never opened surely carried nothing.
        if (error == QNetworkReply::ConnectionRefusedError ||
            error == QNetworkReply::HostNotFoundError ||
            error == QNetworkReply::NetworkSessionFailedError)
            co_return notSent(why);
        co_return lost(why);
    }
    co_return answered(status.toInt(), reply->readAll());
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
