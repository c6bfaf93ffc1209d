/*
 * Carries a WebSocket connection from the TCP or TLS connect to its end, with m_state deciding
 * what each socket signal may do. Incoming bytes pass through readAvailable() to readAnswer()
 * until the upgrade is accepted, and from then on through m_decoder to readFrames(), which emits
 * the messages. An ending goes through fail() or finish(), after releaseTransport() has let go of
 * the socket. Receivers may end or delete the connection from a signal, so code that goes on after
 * an emit first checks a QPointer to itself and the state.
 */
#include "realtime/web_socket_connection.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

using namespace WebSocketFrame;

namespace {
// Bytes taken off the socket at a time: a message above the cap is refused from its header
// before more of it is read.
constexpr qint64 readChunk = 64 * 1024;
} // namespace

WebSocketConnection::WebSocketConnection(quint64 maxMessageBytes, QObject *parent)
    : QObject(parent), m_maxMessageBytes(maxMessageBytes), m_decoder(maxMessageBytes) {
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(closeTimeoutMs);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Closing) return;
        // The server's close frame never came, so the ending counts as abnormal although our side
        // closed properly.
        m_closeCode = CloseAbnormal;
        releaseTransport(false);
        finish();
    });
}

WebSocketConnection::~WebSocketConnection() {
    // Silently: nobody should hear from a connection that is being destroyed.
    if (m_socket) {
        // Comes before abort(), which can emit "disconnected" at once and would call
        // onTransportClosed() during destruction.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void WebSocketConnection::open(const QUrl &url, const WebSocketHandshake::Headers &headers) {
    if (m_state != State::Unconnected) return;
    releaseTransport(false);
    // A fresh decoder, because a failed one stays failed and a half-read message must not run into
    // the new connection.
    m_decoder = WebSocketFrameDecoder(m_maxMessageBytes);
    m_answer.clear();
    m_closeCode = 0;
    m_error.clear();
    // Set before the address is checked: fail() does nothing while Unconnected, so a bad address
    // would otherwise end without any signal.
    m_state = State::Connecting;

    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QLatin1String("wss");
    if ((!secure && scheme != QLatin1String("ws")) || url.host().isEmpty()) {
        fail(0, QStringLiteral("not a ws:// or wss:// address"));
        return;
    }
    m_key = WebSocketHandshake::newKey();
    m_request = WebSocketHandshake::request(url, m_key, headers);

    QAbstractSocket *socket = nullptr;
    if (secure) {
#if QT_CONFIG(ssl)
        auto *ssl = new QSslSocket(this);
        // Waits for "encrypted" rather than "connected", which a TLS socket emits as soon as TCP
        // is up, before its handshake is done.
        connect(ssl, &QSslSocket::encrypted, this, &WebSocketConnection::onTransportReady);
        socket = ssl;
#else
        fail(0, QStringLiteral("this build has no TLS"));
        return;
#endif
    } else {
        socket = new QTcpSocket(this);
        connect(socket, &QAbstractSocket::connected, this, &WebSocketConnection::onTransportReady);
    }
    // Stored before connecting starts, since the slots below ignore signals while m_socket is
    // null.
    m_socket = socket;
    connect(socket, &QIODevice::readyRead, this, &WebSocketConnection::readAvailable);
    connect(socket, &QAbstractSocket::errorOccurred, this, &WebSocketConnection::onTransportError);
    connect(socket, &QAbstractSocket::disconnected, this, &WebSocketConnection::onTransportClosed);
    // Last: a socket may report a failure from inside these calls.
#if QT_CONFIG(ssl)
    if (secure) {
        static_cast<QSslSocket *>(socket)->connectToHostEncrypted(url.host(),
                                                                  quint16(url.port(443)));
        return;
    }
#endif
    socket->connectToHost(url.host(), quint16(url.port(80)));
}

bool WebSocketConnection::sendTextMessage(const QString &message) {
    if (m_state != State::Open) return false;
    writeFrame(Opcode::Text, message.toUtf8());
    return true;
}

// A repeated call while Closing returns without restarting the timer, so it cannot stretch the
// wait. From Closing on, sendTextMessage() refuses, but messages still arriving are delivered.
void WebSocketConnection::close() {
    switch (m_state) {
    case State::Unconnected:
    case State::Closing:
        return;
    case State::Connecting:
        abort();
        return;
    case State::Open:
        writeFrame(Opcode::Close, closePayload(CloseNormal));
        m_state = State::Closing;
        m_closeTimer.start();
        return;
    }
}

void WebSocketConnection::abort() {
    if (m_state == State::Unconnected) return;
    if (m_closeCode == 0) m_closeCode = CloseAbnormal;
    releaseTransport(false);
    finish();
}

bool WebSocketConnection::flush() {
    return m_socket && m_socket->flush();
}

void WebSocketConnection::onTransportReady() {
    if (m_state != State::Connecting || !m_socket) return;
    m_socket->write(m_request);
}

void WebSocketConnection::onTransportError() {
    if (!m_socket || m_state == State::Unconnected) return;
    // The server ending the TCP connection is an ending, not a failure, once the upgrade is done;
    // "disconnected" follows from the socket.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        if (m_state == State::Connecting)
            fail(0, QStringLiteral("the server closed the connection before upgrading"));
        return;
    }
    // Code 0 marks a failure below the protocol: no close frame is written and the close code
    // becomes CloseAbnormal.
    fail(0, m_socket->errorString());
}

void WebSocketConnection::onTransportClosed() {
    if (m_state == State::Unconnected) return;
    if (m_state == State::Connecting) {
        fail(0, QStringLiteral("the server closed the connection before upgrading"));
        return;
    }
    // What the server sent before it went still counts, its close frame included.
    const QPointer<WebSocketConnection> self(this);
    readAvailable();
    // The remaining bytes may have held a close frame or a violation that already ended the
    // connection; going on would signal "disconnected" twice.
    if (!self || m_state == State::Unconnected) return;
    if (m_closeCode == 0) m_closeCode = CloseAbnormal;
    releaseTransport(false);
    finish();
}

// Alternates reading and decoding, so a 200 KiB backlog takes four passes: three of 64 KiB and one
// of 8 KiB. The conditions are tested anew each time because a receiver may have ended the
// connection in between.
void WebSocketConnection::readAvailable() {
    const QPointer<WebSocketConnection> self(this);
    while (self && m_socket && m_state != State::Unconnected && m_socket->bytesAvailable() > 0) {
        if (m_state == State::Connecting) {
            if (!readAnswer()) return;
            continue;
        }
        m_decoder.append(m_socket->read(readChunk));
        readFrames();
    }
}

// Reads the upgrade answer; true once it was accepted (frames may follow in what was read).
bool WebSocketConnection::readAnswer() {
    // Asks only for the room left, so the stored answer never grows past the limit. A negative
    // length below means its end has not arrived yet.
    m_answer += m_socket->read(WebSocketHandshake::maxAnswerBytes - m_answer.size());
    const qsizetype length = WebSocketHandshake::answerLength(m_answer);
    if (length < 0) {
        if (m_answer.size() >= WebSocketHandshake::maxAnswerBytes)
            fail(0, QStringLiteral("the server's answer is longer than %1 bytes")
                        .arg(WebSocketHandshake::maxAnswerBytes));
        return false;
    }
    QString problem;
    if (!WebSocketHandshake::verifyAnswer(QByteArrayView(m_answer).first(length), m_key,
                                          &problem)) {
        fail(0, problem);
        return false;
    }
    // The read may have run past the answer. With 150 bytes held and a length of 129, the last 21
    // belong to frames and would be lost if m_answer were cleared first.
    m_decoder.append(QByteArrayView(m_answer).sliced(length));
    m_answer = {};
    // Open before the signal, so that a receiver can send from its "connected" handler.
    m_state = State::Open;
    const QPointer<WebSocketConnection> self(this);
    emit connected();
    if (!self || m_state == State::Unconnected) return false;
    // Frames that came in the same read as the answer.
    readFrames();
    return self && m_state != State::Unconnected;
}

void WebSocketConnection::readFrames() {
    const QPointer<WebSocketConnection> self(this);
    while (self && (m_state == State::Open || m_state == State::Closing)) {
        // No message means either that more bytes are needed or that the decoder failed;
        // hasFailed() tells them apart.
        auto message = m_decoder.next();
        if (!message) {
            if (m_decoder.hasFailed())
                fail(m_decoder.failureCode(),
                     QStringLiteral("the server sent %1").arg(m_decoder.failure()));
            return;
        }
        switch (message->opcode) {
        case Opcode::Text:
            emit textMessageReceived(message->text);
            break;
        case Opcode::Binary:
            emit binaryMessageReceived(message->data);
            break;
        case Opcode::Ping:
            // The pong returns the ping's own data. Once our close frame is out, no further frame
            // may follow it.
            if (m_state == State::Open) writeFrame(Opcode::Pong, message->data);
            break;
        case Opcode::Pong:
        // Listed for completeness: the decoder hands out a joined message under the opcode of its
        // first frame.
        case Opcode::Continuation:
            break;
        case Opcode::Close:
            onCloseFrame(message->closeCode);
            return;
        }
    }
}

// While Closing our close frame has already gone out, so no second one is written. CloseNoStatus
// stands for a frame without a code and must not be sent itself, hence the empty answer.
void WebSocketConnection::onCloseFrame(quint16 code) {
    m_closeCode = code;
    // The server closed first: answer with its code, as the protocol asks. Once both close
    // frames are out there is nothing left to wait for.
    if (m_state == State::Open)
        writeFrame(Opcode::Close, code == CloseNoStatus ? QByteArray() : closePayload(code));
    releaseTransport(true);
    finish();
}

void WebSocketConnection::writeFrame(Opcode opcode, QByteArrayView payload) {
    if (!m_socket) return;
    // The protocol requires a new, unpredictable mask for each frame, so the key comes from the
    // system generator.
    m_socket->write(encodeClientFrame(opcode, payload, QRandomGenerator::system()->generate()));
}

void WebSocketConnection::fail(quint16 closeCode, const QString &why) {
    if (m_state == State::Unconnected) return;
    // A protocol fault of the server's is named to it before the connection goes.
    if (closeCode != 0 && m_state == State::Open)
        writeFrame(Opcode::Close, closePayload(closeCode));
    m_closeCode = closeCode != 0 ? closeCode : quint16(CloseAbnormal);
    m_error = why;
    releaseTransport(closeCode != 0);
    const QPointer<WebSocketConnection> self(this);
    // The state changes before the signals, so a receiver of "error" already sees the connection
    // as over.
    m_state = State::Unconnected;
    m_closeTimer.stop();
    emit error(why);
    if (self) emit disconnected();
}

// Detaches the socket from this connection; a graceful release lets what was written still leave.
void WebSocketConnection::releaseTransport(bool graceful) {
    m_closeTimer.stop();
    if (!m_socket) return;
    QAbstractSocket *socket = m_socket;
    // Cleared before the socket is shut down, so nothing called from there can use it again.
    m_socket = nullptr;
    socket->disconnect(this);
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        // Connected before disconnectFromHost(), which may emit "disconnected" immediately. A
        // socket that is not connected might never emit it, so that case takes the other branch.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->flush();
        socket->disconnectFromHost();
    } else {
        socket->abort();
        // Not deleted directly, because this can run inside one of the socket's own signals.
        socket->deleteLater();
    }
}

void WebSocketConnection::finish() {
    // Unconnected before the signal, so that a receiver may call open() again from its handler.
    m_state = State::Unconnected;
    m_closeTimer.stop();
    emit disconnected();
}
