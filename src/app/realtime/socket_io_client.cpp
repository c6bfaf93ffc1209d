/*
 * Runs a Socket.IO connection as a state machine driven by socket signals and one timer.
 * startAttempt creates a socket, the open packet starts the heartbeat, and the namespace connect
 * packet inside a message moves the state to Connected. Incoming text goes through onFrame and,
 * for messages, on to onMessage, which emits events to the receivers. Failures meet in
 * connectionLost, which drops the socket, schedules the next attempt and only then signals. State
 * changes come before the signals that report them, because a receiver may call open() or close()
 * from its slot.
 */
#include "realtime/socket_io_client.h"

#include "realtime/engine_io_handshake.h"
#include "realtime/engine_io_packet.h"
#include "realtime/realtime_logging.h"
#include "realtime/socket_io_packet.h"
#include "realtime/web_socket_connection.h"

#include <QPointer>
#include <QUrlQuery>

namespace {
using Packet = EngineIoPacket::Type;
using Sio = SocketIoPacket::Type;

const QString defaultNamespace = QStringLiteral("/");
} // namespace

// The initialisers rely on the order in which the members are declared: the endpoint reads
// options.path before options is moved from, and the backoff reads m_options after it has been
// filled.
SocketIoClient::SocketIoClient(const QUrl &serverUrl, Options options, QObject *parent)
    : QObject(parent), m_endpoint(endpointUrl(serverUrl, options.path)),
      m_options(std::move(options)),
      m_backoff(m_options.reconnectionDelay, m_options.reconnectionDelayMax,
                m_options.randomizationFactor) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SocketIoClient::onTimer);
}

SocketIoClient::~SocketIoClient() {
    m_timer.stop();
    // The socket must not call back into a client that is half destroyed.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QUrl SocketIoClient::endpointUrl(const QUrl &serverUrl, const QString &path) {
    const QString scheme = serverUrl.scheme().toLower();
    QUrl url = serverUrl;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        url.setScheme(QStringLiteral("ws"));
    else if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        url.setScheme(QStringLiteral("wss"));
    else
        return {};
    if (url.host().isEmpty()) return {};
    url.setPath(path.startsWith(u'/') ? path : u'/' + path);
    url.setFragment({});
    QUrlQuery query(serverUrl);
    // Removed before being added, so that an address already carrying these items does not send
    // them twice.
    query.removeAllQueryItems(QStringLiteral("EIO"));
    query.removeAllQueryItems(QStringLiteral("transport"));
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("3"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    url.setQuery(query);
    return url;
}

void SocketIoClient::open() {
    if (m_state == State::Connecting || m_state == State::Connected) return;
    // A reconnection may be pending here; its timer must not fire into the attempt that starts
    // now.
    m_timer.stop();
    m_backoff.reset();
    startAttempt();
}

void SocketIoClient::close() {
    const bool wasConnected = m_state == State::Connected;
    // Goes out as "41", a Socket.IO disconnect inside an Engine.IO message. It has to precede
    // dropSocket, after which sendFrame has no socket to write to.
    if (wasConnected) sendFrame(EngineIoPacket::encode(Packet::Message, u"1"));
    m_timer.stop();
    dropSocket(Drop::Graceful);
    m_state = State::Idle;
    m_backoff.reset();
    if (wasConnected) {
        qCInfo(lcRealtime).noquote() << "closed the connection to" << where();
        emit disconnected(QStringLiteral("io client disconnect"));
    }
}

bool SocketIoClient::emitEvent(const QString &name, const nlohmann::ordered_json &payload) {
    if (m_state != State::Connected) {
        qCInfo(lcRealtime).noquote() << "event" << name << "not sent: not connected";
        return false;
    }
    sendFrame(EngineIoPacket::encode(Packet::Message, SocketIoPacket::encodeEvent(name, payload)));
    return true;
}

// Begins one connection attempt, for open() and for an expired reconnection delay alike. It leaves
// the backoff alone, so that the delays keep growing over automatic retries; only open() resets
// them beforehand.
void SocketIoClient::startAttempt() {
    dropSocket(Drop::Abort);
    // A socket still finishing a close handshake from an earlier connection goes now, so that a
    // server that never answers the close cannot make them pile up.
    for (WebSocketConnection *old :
         findChildren<WebSocketConnection *>(Qt::FindDirectChildrenOnly)) {
        // This also cuts the deleteLater connection that a graceful drop made, hence the explicit
        // deleteLater below.
        old->disconnect();
        old->abort();
        old->deleteLater();
    }
    // An unusable address would fail the same way each time, so the client goes idle instead of
    // scheduling a retry.
    if (!m_endpoint.isValid()) {
        m_state = State::Idle;
        qCWarning(lcRealtime).noquote() << "no usable real-time address; not connecting";
        emit connectError(QStringLiteral("invalid address"));
        return;
    }
    m_state = State::Connecting;
    // Created per attempt rather than with the client, so that nothing of the connection (a TLS
    // socket above all) is paid for before the program needs one.
    m_socket = new WebSocketConnection(m_options.maxFrameBytes, this);
    // Connected before open(), which may already report a failure.
    connect(m_socket, &WebSocketConnection::textMessageReceived, this, &SocketIoClient::onFrame);
    connect(m_socket, &WebSocketConnection::binaryMessageReceived, this,
            [](const QByteArray &message) {
                qCWarning(lcRealtime).noquote()
                    << "skipped a binary frame of" << message.size() << "bytes";
            });
    connect(m_socket, &WebSocketConnection::disconnected, this, [this] {
        // The close code must be read first, since connectionLost lets go of the socket.
        if (m_socket && m_socket->closeCode() != WebSocketFrame::CloseNormal)
            qCInfo(lcRealtime).noquote()
                << "connection closed with code" << int(m_socket->closeCode());
        connectionLost(QStringLiteral("transport close"));
    });
    connect(m_socket, &WebSocketConnection::error, this, [this](const QString &message) {
        // Before the namespace is joined the message itself becomes the reason that connectError
        // carries.
        if (m_state != State::Connected) {
            connectionLost(message);
            return;
        }
        // The receivers hear "transport error"; the connection's own words, which name the fault
        // and never the address or a payload, go to the diagnostics.
        qCInfo(lcRealtime).noquote() << "connection failed:" << message;
        connectionLost(QStringLiteral("transport error"));
    });

    qCInfo(lcRealtime).noquote() << "connecting to" << where();
    // Armed before open(): a socket that fails at once reports it from inside open().
    m_timer.start(m_options.connectTimeout);
    // Must stay the last step: when it returns, a failure may already have cleared m_socket and
    // set the timer to the reconnection delay.
    m_socket->open(m_endpoint, m_options.headers);
}

// Ends the current connection without signalling or changing m_state; both are left to the caller.
// The handshake, pong and session fields describe one connection, so they are cleared even when
// there is no socket.
void SocketIoClient::dropSocket(Drop how) {
    m_handshakeDone = false;
    m_awaitingPong = false;
    m_sessionId.clear();
    // Cleared before the socket is touched, so that code reached from the calls below finds no
    // current socket.
    WebSocketConnection *socket = std::exchange(m_socket, nullptr);
    if (!socket) return;
    // Without this, closing the socket on purpose would come back through the disconnected handler
    // as a lost connection.
    socket->disconnect(this);
    if (how == Drop::Graceful && socket->state() == WebSocketConnection::State::Open) {
        // Let the close handshake finish so that what was just sent still leaves; the socket
        // goes when the server answers, when the next attempt starts, or with the client.
        connect(socket, &WebSocketConnection::disconnected, socket, &QObject::deleteLater);
        socket->close();
        // Written out now: the owner may delete the client before the event loop runs again.
        socket->flush();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

// The common path for failures that may be retried. In Idle or WaitingToReconnect it does nothing,
// so a late second report of the same failure cannot use up another delay or signal twice. A
// connection that was up ends with disconnected, a failed attempt with connectError.
void SocketIoClient::connectionLost(const QString &reason, Drop how) {
    if (m_state == State::Idle || m_state == State::WaitingToReconnect) return;
    const bool wasConnected = m_state == State::Connected;
    m_timer.stop();
    dropSocket(how);
    // Scheduled before the signal, so that a receiver calling close() or open() has the last word.
    scheduleReconnect();
    if (wasConnected) {
        qCInfo(lcRealtime).noquote() << "lost the connection to" << where() << "-" << reason;
        emit disconnected(reason);
    } else {
        qCInfo(lcRealtime).noquote() << "could not connect to" << where() << "-" << reason;
        emit connectError(reason);
    }
}

void SocketIoClient::scheduleReconnect() {
    if (!m_options.reconnection) {
        m_state = State::Idle;
        return;
    }
    // next() counts the attempt it returns a delay for, so attempts() below is already 1 for the
    // first retry.
    const auto delay = m_backoff.next();
    m_state = State::WaitingToReconnect;
    m_timer.start(delay);
    qCInfo(lcRealtime).noquote() << "reconnecting in" << delay.count() << "ms, attempt"
                                 << m_backoff.attempts();
    emit reconnectScheduled(m_backoff.attempts(), qint64(delay.count()));
}

// What an expiry means follows from the state: a reconnection delay that is over, a connect
// time-out, or a step of the heartbeat. Once the open packet has arrived the heartbeat also runs
// in Connecting, while the namespace connect is still awaited.
void SocketIoClient::onTimer() {
    switch (m_state) {
    case State::Idle:
        return;
    case State::WaitingToReconnect:
        startAttempt();
        return;
    case State::Connecting:
        if (!m_handshakeDone) {
            connectionLost(QStringLiteral("timeout"));
            return;
        }
        break;
    case State::Connected:
        break;
    }
    // The timer alternates between ping interval and pong deadline. With 25000 and 5000 ms, a ping
    // leaves 25 s after the open packet and the connection is given up at 30 s if no pong has
    // come.
    if (m_awaitingPong) {
        connectionLost(QStringLiteral("ping timeout"));
        return;
    }
    sendFrame(EngineIoPacket::encode(Packet::Ping));
    m_awaitingPong = true;
    m_timer.start(m_pingTimeoutMs);
}

void SocketIoClient::onPong() {
    if (!m_awaitingPong) return; // unasked for: harmless
    m_awaitingPong = false;
    // The next interval counts from the pong, not from the ping, and this start replaces the
    // running deadline.
    m_timer.start(m_pingIntervalMs);
}

void SocketIoClient::onFrame(const QString &frame) {
    QString problem;
    // The parsed data is a view into frame, so it may be used only while frame lives, which covers
    // the handlers called below.
    const auto packet = EngineIoPacket::parse(frame, &problem);
    if (!packet) {
        qCWarning(lcRealtime).noquote()
            << "skipped a frame of" << frame.size() << "characters:" << problem;
        return;
    }
    // Handled ahead of the handshake check, because this packet is what completes the handshake.
    if (packet->type == Packet::Open) {
        onOpenPacket(packet->data);
        return;
    }
    if (!m_handshakeDone) {
        qCWarning(lcRealtime).noquote() << "skipped a packet of type" << int(packet->type)
                                        << "that came before the open packet";
        return;
    }
    switch (packet->type) {
    case Packet::Open:
        break;
    case Packet::Close:
        connectionLost(QStringLiteral("transport close"), Drop::Graceful);
        break;
    case Packet::Ping:
        // Engine.IO 3 servers do not ping, but answering costs nothing and keeps one that does.
        sendFrame(EngineIoPacket::encode(Packet::Pong, packet->data));
        break;
    case Packet::Pong:
        onPong();
        break;
    case Packet::Message:
        onMessage(packet->data, frame);
        break;
    case Packet::Upgrade:
        qCWarning(lcRealtime).noquote() << "skipped an upgrade packet on a WebSocket";
        break;
    case Packet::Noop:
        break;
    }
}

// Accepts the server's session id and timing once per connection. The namespace is not joined yet,
// so the state stays Connecting and a bad handshake ends in connectError.
void SocketIoClient::onOpenPacket(QStringView data) {
    if (m_handshakeDone) {
        qCWarning(lcRealtime).noquote() << "skipped a second open packet";
        return;
    }
    QString problem;
    const auto handshake = EngineIoHandshake::parse(data, &problem);
    if (!handshake) {
        qCWarning(lcRealtime).noquote() << "refused the handshake:" << problem;
        connectionLost(QStringLiteral("invalid handshake"));
        return;
    }
    m_handshakeDone = true;
    m_sessionId = handshake->sid;
    m_pingIntervalMs = handshake->pingIntervalMs;
    m_pingTimeoutMs = handshake->pingTimeoutMs;
    m_awaitingPong = false;
    // From here the heartbeat watches the connection instead of the connect time-out.
    m_timer.start(m_pingIntervalMs);
}

// Handles the Socket.IO packet inside an Engine.IO message. Data is that packet without the outer
// type digit, while frame is the full text, passed along only for eventReceived.
void SocketIoClient::onMessage(QStringView data, const QString &frame) {
    QString problem;
    auto packet = SocketIoPacket::parse(data, &problem);
    if (!packet) {
        qCWarning(lcRealtime).noquote()
            << "skipped a message of" << data.size() << "characters:" << problem;
        return;
    }
    if (packet->nsp != defaultNamespace) {
        qCWarning(lcRealtime).noquote() << "skipped a packet for another namespace";
        return;
    }
    switch (packet->type) {
    case Sio::Connect:
        if (m_state == State::Connected) {
            qCWarning(lcRealtime).noquote() << "skipped a repeated namespace connect";
            return;
        }
        m_state = State::Connected;
        // Reset on joining the namespace rather than on the open packet, so a server that opens
        // connections but refuses the namespace still meets growing delays.
        m_backoff.reset();
        qCInfo(lcRealtime).noquote() << "connected to" << where();
        emit connected();
        return;
    case Sio::Disconnect: {
        // Both options are needed: with reconnection off, the client takes the path below and goes
        // idle.
        if (m_options.reconnectAfterServerDisconnect && m_options.reconnection) {
            qCInfo(lcRealtime).noquote() << "the server ended the connection; retrying";
            connectionLost(QStringLiteral("io server disconnect"), Drop::Graceful);
            return;
        }
        const bool wasConnected = m_state == State::Connected;
        m_timer.stop();
        dropSocket(Drop::Graceful);
        // Set before the signal, so that a receiver can call open() at once and have it take
        // effect.
        m_state = State::Idle;
        qCInfo(lcRealtime).noquote() << "the server ended the connection; not reconnecting";
        if (wasConnected)
            emit disconnected(QStringLiteral("io server disconnect"));
        else
            emit connectError(QStringLiteral("io server disconnect"));
        return;
    }
    case Sio::Event: {
        if (m_state != State::Connected) {
            qCWarning(lcRealtime).noquote()
                << "skipped an event that came before the namespace connect";
            return;
        }
        const QString name = packet->eventName();
        nlohmann::ordered_json payload;
        // For 42["clip",{"id":7},8] the payload is {"id":7}; the 8 can be read only from the
        // frame. Without arguments the payload stays null.
        if (packet->data.size() > 1) payload = std::move(packet->data[1]);
        emit eventReceived(name, payload, frame);
        return;
    }
    // Before the namespace is joined a refusal counts as a failed attempt and is retried after the
    // usual delay. A reason of 300 characters reaches the receivers cut to 200.
    case Sio::Error:
        if (m_state == State::Connected) {
            qCWarning(lcRealtime).noquote() << "skipped an error packet on an open connection";
            return;
        }
        // The server refused the namespace; the packet's text is the server's and may be long,
        // so it goes to the receivers only.
        connectionLost(packet->data.is_string()
                           ? QString::fromStdString(packet->data.get<std::string>()).left(200)
                           : QStringLiteral("namespace refused"));
        return;
    case Sio::Ack:
        qCWarning(lcRealtime).noquote() << "skipped an acknowledgement nothing asked for";
        return;
    case Sio::BinaryEvent:
    case Sio::BinaryAck:
        qCWarning(lcRealtime).noquote() << "skipped a binary packet";
        return;
    }
}

// Without a socket the frame is dropped silently, so emitEvent checks the state first in order to
// report whether it sent.
void SocketIoClient::sendFrame(const QString &frame) {
    if (m_socket) m_socket->sendTextMessage(frame);
}

QString SocketIoClient::where() const {
    // Host and port only: the query may carry credentials.
    return m_endpoint.host() + u':' + QString::number(m_endpoint.port());
}
