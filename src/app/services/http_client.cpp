#include "services/http_client.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include <coroutine>
#include <memory>
#include <utility>

namespace HttpClient {
namespace {

constexpr int maxConnectionsPerServer = 6;
// Bytes taken off a socket at a time: an answer above the cap is refused before more is read.
constexpr qint64 readChunk = 64 * 1024;

QString serverKey(const Request &request) {
    return QStringLiteral("%1://%2:%3")
        .arg(request.secure ? QStringLiteral("https") : QStringLiteral("http"), request.host)
        .arg(request.port);
}

QByteArray hostField(const Request &request) {
    QByteArray host = request.host.toUtf8();
    if (host.contains(':')) host = '[' + host + ']';
    if (request.port != (request.secure ? 443 : 80)) host += ':' + QByteArray::number(request.port);
    return host;
}

QString errorName(QAbstractSocket::SocketError error) {
    const char *name = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QString::number(int(error));
}

Result notSent(const QString &failure) {
    Result result;
    result.failure = failure;
    return result;
}

Result answered(int status, QByteArray body = {}) {
    Result result;
    result.outcome = Result::Outcome::Answered;
    result.status = status;
    result.body = std::move(body);
    return result;
}

Result lost(const QString &failure) {
    Result result = notSent(failure);
    result.outcome = Result::Outcome::Lost;
    return result;
}

class Exchange;

// The connections of the process, by server: those idle between requests, how many are open, and
// the requests waiting for one.
class Connections {
  public:
    static Connections &instance() {
        static Connections connections;
        return connections;
    }

    // Hands the exchange a connection now, or once one is free. `fresh` asks for a new one.
    void acquire(Exchange *exchange, bool fresh);
    // The exchange is done with the connection: it is kept for the next request when it can
    // carry one, closed otherwise.
    void release(const QString &key, QAbstractSocket *socket, bool reusable);
    // An exchange going away before it got a connection.
    void forget(Exchange *exchange);
    void closeAll();

    bool closing = false;
    QList<QPointer<Exchange>> active;

  private:
    struct Server {
        QList<QAbstractSocket *> idle;
        int open = 0;
        QList<std::pair<QPointer<Exchange>, bool>> waiting;
    };

    void keepIdle(const QString &key, QAbstractSocket *socket);
    QObject *idleHome();
    // Closes an idle connection; dropIdle also lets a waiting request have its place.
    bool closeIdle(const QString &key, QAbstractSocket *socket);
    void dropIdle(const QString &key, QAbstractSocket *socket);
    void serveNext(const QString &key);

    QHash<QString, Server> m_servers;
    QPointer<QObject> m_idleHome;
};

// One request and its answer.
class Exchange : public QObject {
  public:
    explicit Exchange(Request request)
        : m_request(std::move(request)), m_key(serverKey(m_request)),
          m_reader(m_request.maxBodyBytes) {
        m_text = HttpMessage::request(m_request.method, m_request.target, hostField(m_request),
                                      m_request.fields, m_request.body);
        m_timer.setSingleShot(true);
        m_timer.setInterval(m_request.timeout);
        connect(&m_timer, &QTimer::timeout, this, &Exchange::onTimeout);
    }

    ~Exchange() override {
        if (m_finished) return;
        Connections::instance().forget(this);
        Connections::instance().active.removeAll(this);
        if (m_socket) {
            m_socket->disconnect(this);
            Connections::instance().release(m_key, m_socket, false);
        }
    }

    const QString &key() const { return m_key; }
    const Request &request() const { return m_request; }
    bool finished() const { return m_finished; }
    void setWaiting(std::coroutine_handle<> waiting) { m_waiting = waiting; }
    Result takeResult() { return std::move(m_result); }

    void start() {
        Connections &connections = Connections::instance();
        if (connections.closing) {
            end(notSent(QStringLiteral("the application is closing")), false);
            return;
        }
        connections.active.append(this);
        m_timer.start();
        connections.acquire(this, false);
    }

    // From the connections: an open one that carried a request before, or none, and a new one
    // is made.
    void useConnection(QAbstractSocket *reused) {
        m_established = reused != nullptr;
        QAbstractSocket *socket = reused;
#if QT_CONFIG(ssl)
        QSslSocket *secure = nullptr;
        if (!socket && m_request.secure) socket = secure = new QSslSocket;
#endif
        if (!socket) socket = new QTcpSocket;
        m_socket = socket;
        connect(socket, &QIODevice::readyRead, this, &Exchange::onReadyRead);
        connect(socket, &QIODevice::bytesWritten, this, [this] { m_timer.start(); });
        connect(socket, &QAbstractSocket::errorOccurred, this, &Exchange::onError);
        connect(socket, &QAbstractSocket::disconnected, this, &Exchange::onClosed);
        if (reused) {
            onEstablished();
            return;
        }
        // Last: a socket may report a failure from inside these calls.
#if QT_CONFIG(ssl)
        if (secure) {
            connect(secure, &QSslSocket::encrypted, this, &Exchange::onEstablished);
            secure->connectToHostEncrypted(m_request.host, m_request.port);
            return;
        }
#endif
        connect(socket, &QAbstractSocket::connected, this, &Exchange::onEstablished);
        socket->connectToHost(m_request.host, m_request.port);
    }

    void end(Result result, bool reusable) {
        if (m_finished) return;
        m_finished = true;
        m_timer.stop();
        m_result = std::move(result);
        Connections &connections = Connections::instance();
        connections.active.removeAll(this);
        if (QAbstractSocket *socket = std::exchange(m_socket, nullptr)) {
            socket->disconnect(this);
            connections.release(m_key, socket, reusable);
        }
        // Last: the waiting coroutine may go on to send the next request at once.
        if (std::coroutine_handle<> waiting = std::exchange(m_waiting, {})) waiting.resume();
    }

  private:
    void onEstablished() {
        m_established = true;
        m_timer.start();
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket->write(m_text);
        // Out now: the socket would otherwise send it from the event loop's next turn, after
        // whatever else that turn holds.
        m_socket->flush();
    }

    void onReadyRead() {
        while (m_socket && !m_finished && m_socket->bytesAvailable() > 0) {
            m_timer.start();
            const QByteArray chunk = m_socket->read(readChunk);
            if (chunk.isEmpty()) return;
            m_received = true;
            readAnswer(m_reader.feed(chunk));
        }
    }

    void readAnswer(HttpMessage::AnswerReader::State state) {
        using State = HttpMessage::AnswerReader::State;
        // Even when its body would be refused, the status is the answer.
        if (m_reader.status() != 0 && m_reader.status() == m_request.statusWithoutBody) {
            end(answered(m_reader.status()), false);
            return;
        }
        if (state == State::Done) {
            const bool reusable = m_reader.keepAlive() && m_reader.unread() == 0 && m_socket &&
                                  m_socket->bytesAvailable() == 0 &&
                                  m_socket->state() == QAbstractSocket::ConnectedState;
            end(answered(m_reader.status(), m_reader.takeBody()), reusable);
            return;
        }
        if (state == State::Refused) end(lost(m_reader.problem()), false);
    }

    void onError(QAbstractSocket::SocketError error) {
        if (m_finished) return;
        if (error == QAbstractSocket::RemoteHostClosedError && m_established) {
            onClosed();
            return;
        }
        if (!m_established) {
            if (error == QAbstractSocket::SslHandshakeFailedError) {
                Result refused =
                    notSent(QStringLiteral("the service's certificate could not be verified"));
                refused.certificateRefused = true;
                end(std::move(refused), false);
                return;
            }
            end(notSent(QStringLiteral("no connection to the service (%1)").arg(errorName(error))),
                false);
            return;
        }
        if (!m_received) {
            closedUnanswered(errorName(error));
            return;
        }
        end(lost(QStringLiteral("the connection failed in the middle of the answer (%1)")
                     .arg(errorName(error))),
            false);
    }

    void onClosed() {
        if (m_finished) return;
        onReadyRead();
        if (m_finished) return;
        if (!m_established) {
            end(notSent(QStringLiteral("the service closed the connection before it was made")),
                false);
            return;
        }
        if (!m_received) {
            closedUnanswered(QStringLiteral("closed"));
            return;
        }
        readAnswer(m_reader.endOfStream());
    }

    // The connection ended after the request went out and before any of the answer came.
    void closedUnanswered(const QString &why) {
        if (!m_retried && !m_request.body) {
            // Most likely the server closed a connection that had been idle just as the request
            // went out, or dropped it once; a request without a body is sent once more on a new
            // connection.
            m_retried = true;
            QAbstractSocket *socket = std::exchange(m_socket, nullptr);
            socket->disconnect(this);
            Connections::instance().release(m_key, socket, false);
            m_reader = HttpMessage::AnswerReader(m_request.maxBodyBytes);
            m_timer.start();
            Connections::instance().acquire(this, true);
            return;
        }
        if (m_request.body) {
            end(lost(QStringLiteral(
                    "the connection closed before the answer; the request is not sent again")),
                false);
            return;
        }
        end(lost(QStringLiteral("no answer from the service (%1)").arg(why)), false);
    }

    void onTimeout() {
        const qint64 ms = m_request.timeout.count();
        if (!m_established) {
            Connections::instance().forget(this);
            end(notSent(QStringLiteral("no connection to the service within %1 ms").arg(ms)),
                false);
            return;
        }
        end(lost(QStringLiteral("no answer from the service within %1 ms").arg(ms)), false);
    }

    Request m_request;
    QString m_key;
    QByteArray m_text;
    HttpMessage::AnswerReader m_reader;
    QTimer m_timer;
    QAbstractSocket *m_socket = nullptr;
    bool m_established = false;
    bool m_received = false;
    bool m_retried = false;
    bool m_finished = false;
    Result m_result;
    std::coroutine_handle<> m_waiting;
};

void Connections::acquire(Exchange *exchange, bool fresh) {
    if (closing) {
        exchange->end(notSent(QStringLiteral("the application is closing")), false);
        return;
    }
    Server &server = m_servers[exchange->key()];
    while (!fresh && !server.idle.isEmpty()) {
        QAbstractSocket *socket = server.idle.takeLast();
        QObject::disconnect(socket, nullptr, socket, nullptr);
        socket->setParent(nullptr);
        // A server that closed the connection while it was idle has said so, but the socket
        // hears of it only from the event loop or when asked; a body sent on it would be lost.
        // (Asking without waiting ends in a time-out error that leaves the socket as it was.)
        socket->waitForReadyRead(0);
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0) {
            socket->abort();
            socket->deleteLater();
            --server.open;
            continue;
        }
        exchange->useConnection(socket);
        return;
    }
    // With every connection open, an idle one makes room for the new one asked for.
    if (server.open >= maxConnectionsPerServer &&
        (server.idle.isEmpty() || !closeIdle(exchange->key(), server.idle.first()))) {
        server.waiting.append({exchange, fresh});
        return;
    }
    ++server.open;
    exchange->useConnection(nullptr);
}

void Connections::release(const QString &key, QAbstractSocket *socket, bool reusable) {
    if (reusable && !closing) {
        keepIdle(key, socket);
    } else {
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        --m_servers[key].open;
    }
    serveNext(key);
}

void Connections::keepIdle(const QString &key, QAbstractSocket *socket) {
    m_servers[key].idle.append(socket);
    socket->setParent(idleHome());
    // Whatever an idle connection hears (the server closing it, stray bytes) ends it.
    const auto drop = [this, key, socket] { dropIdle(key, socket); };
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, drop);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, drop);
    QObject::connect(socket, &QIODevice::readyRead, socket, drop);
}

// Idle connections belong to the application object: when it goes before they were closed, they
// go with it.
QObject *Connections::idleHome() {
    if (!m_idleHome) {
        m_idleHome = new QObject(QCoreApplication::instance());
        QObject::connect(m_idleHome, &QObject::destroyed, [this] {
            for (Server &server : m_servers) server.open -= int(std::exchange(server.idle, {}).size());
        });
    }
    return m_idleHome;
}

bool Connections::closeIdle(const QString &key, QAbstractSocket *socket) {
    Server &server = m_servers[key];
    if (!server.idle.removeOne(socket)) return false;
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
    --server.open;
    return true;
}

void Connections::dropIdle(const QString &key, QAbstractSocket *socket) {
    if (closeIdle(key, socket)) serveNext(key);
}

void Connections::serveNext(const QString &key) {
    Server &server = m_servers[key];
    while (!server.waiting.isEmpty() && !server.waiting.first().first)
        server.waiting.removeFirst();
    if (server.waiting.isEmpty()) return;
    if (server.open >= maxConnectionsPerServer && server.idle.isEmpty()) return;
    const auto [exchange, fresh] = server.waiting.takeFirst();
    acquire(exchange, fresh);
}

void Connections::forget(Exchange *exchange) {
    for (Server &server : m_servers)
        server.waiting.removeIf([exchange](const auto &entry) { return entry.first == exchange; });
}

void Connections::closeAll() {
    closing = true;
    const QList<QPointer<Exchange>> going = std::exchange(active, {});
    for (const QPointer<Exchange> &exchange : going)
        if (exchange) exchange->end(lost(QStringLiteral("the application is closing")), false);
    for (Server &server : m_servers) {
        for (QAbstractSocket *socket : std::exchange(server.idle, {})) {
            socket->disconnect();
            socket->abort();
            delete socket;
        }
        server.waiting.clear();
    }
    m_servers.clear();
}

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// `co_await Ended{exchange}` waits until the exchange has its result.
struct Ended {
    Exchange *exchange;
    bool await_ready() const noexcept { return exchange->finished(); }
    void await_suspend(std::coroutine_handle<> waiting) const { exchange->setWaiting(waiting); }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<Result> send(Request request) {
    std::unique_ptr<Exchange, DeleteLater> exchange(new Exchange(std::move(request)));
    exchange->start();
    co_await Ended{exchange.get()};
    co_return exchange->takeResult();
}

void closeAll() {
    Connections::instance().closeAll();
}

} // namespace HttpClient
