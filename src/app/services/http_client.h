#pragma once

#include "services/http_message.h"

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

// HTTP/1.1 requests on the main thread, over connections kept open between them: at most six to
// one server at a time, the rest wait their turn. A QTcpSocket, or a QSslSocket for https, which
// verifies against the default TLS configuration; proxies apply as they do to any socket.
//
// A request whose connection closes after it went out and before any answer is sent once more on
// a new connection, unless it carries a body: the server may have acted on it.
namespace HttpClient {

struct Request {
    bool secure = false;
    QString host;
    quint16 port = 0;
    QByteArray method;
    // The path and query as they go on the request line, already percent-encoded.
    QByteArray target;
    // Written after Host; each must fit (HttpMessage::fieldFits).
    HttpMessage::Fields fields;
    std::optional<QByteArray> body;
    qint64 maxBodyBytes = 0;
    // How long the exchange may go without a byte either way before it is given up.
    std::chrono::milliseconds timeout{};
    // An answer with this status ends at its fields: its body is never read.
    int statusWithoutBody = 0;
};

struct Result {
    enum class Outcome {
        Answered,
        // Nothing reached the server: no connection, or its certificate did not verify.
        NotSent,
        // The request went out, but no whole answer came back.
        Lost,
    };
    Outcome outcome = Outcome::NotSent;
    int status = 0;
    QByteArray body;
    // Without an answer: what failed, fit for fault reports (it names neither the address nor
    // anything that was sent).
    QString failure;
    bool certificateRefused = false;
};

// Sends the request and waits for its answer; never throws.
QCoro::Task<Result> send(Request request);

// Ends every exchange still going (Lost, "the application is closing"), each waiting coroutine
// resumed from here, and closes every connection. Later requests are not sent.
void closeAll();

} // namespace HttpClient
