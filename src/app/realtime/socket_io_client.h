#pragma once

#include "realtime/reconnect_backoff.h"
#include "realtime/socket_io_options.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

class WebSocketConnection;

// A Socket.IO client (protocol 4, as socket.io 2.x servers speak it) over Engine.IO 3, on a
// WebSocket only (no long-polling), for the default namespace.
//
// open() connects to `ws://HOST:PORT/socket.io/?EIO=3&transport=websocket` (`wss` for an https
// address). The client pings at the interval the server announces in its open packet; a pong that
// does not come within the announced time-out counts as a lost connection. A lost connection is
// retried without limit, with the delays of ReconnectBackoff; "connected" is signalled after every
// (re)connection, so whoever needs to announce itself to the server does it there. A disconnect
// sent by the server ends the connection for good, as with the reference clients, unless
// SocketIoOptions::reconnectAfterServerDisconnect asks to retry it like a lost connection.
//
// Anything a server sends is checked: a malformed or unknown packet is skipped with a diagnostic
// line, and a message above SocketIoOptions::maxFrameBytes, or anything else the WebSocket
// protocol forbids, closes the connection (which is then retried) instead of being buffered.
//
// Everything runs on the thread that owns the client. Signals may be delivered while a frame is
// being handled, so delete the client with deleteLater(), never from inside one of its signals.
class SocketIoClient : public QObject {
    Q_OBJECT
  public:
    using Options = SocketIoOptions;

    enum class State {
        Idle,               // never opened, closed, or ended by the server
        Connecting,         // an attempt is under way
        Connected,          // the namespace is joined; events flow both ways
        WaitingToReconnect, // the reconnection timer runs
    };
    Q_ENUM(State)

    // serverUrl is the service's address, e.g. "http://127.0.0.1:1233/"; its query items are
    // kept and passed on, its path is not used (only the default namespace is joined). Nothing
    // connects until open().
    explicit SocketIoClient(const QUrl &serverUrl, Options options = {}, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // The WebSocket address for a server address and endpoint path; invalid for a scheme other
    // than http, https, ws or wss.
    static QUrl endpointUrl(const QUrl &serverUrl,
                            const QString &path = QStringLiteral("/socket.io/"));

    // Starts connecting, unless already connecting or connected. A pending reconnection is
    // brought forward, and the reconnection delays start from the first again.
    void open();
    // Leaves the namespace, closes the connection and stops reconnecting. Signals "disconnected"
    // ("io client disconnect") when it was connected.
    void close();

    // Sends an event with one argument. Only while connected: events are not queued, since
    // whoever sends them re-sends what matters on "connected". Returns whether it was sent.
    bool emitEvent(const QString &name, const nlohmann::ordered_json &payload);

    State state() const { return m_state; }
    bool isConnected() const { return m_state == State::Connected; }
    // The Engine.IO session id of the current connection; empty before the open packet.
    QString sessionId() const { return m_sessionId; }
    // Failed attempts since the last successful connection.
    int reconnectAttempts() const { return m_backoff.attempts(); }
    QUrl endpoint() const { return m_endpoint; }

  signals:
    // The namespace is joined, on the first connection and on every reconnection.
    void connected();
    // An attempt failed (refused, timed out, rejected handshake); retrying follows on its own.
    void connectError(const QString &message);
    // A connection that was up ended: "io server disconnect", "io client disconnect",
    // "ping timeout", "transport close" or "transport error".
    void disconnected(const QString &reason);
    // A reconnection attempt is due after `delayMs`; `attempt` counts from 1 since the last
    // successful connection.
    void reconnectScheduled(int attempt, qint64 delayMs);
    // An event from the server: its name, its first argument (null when it has none) and the
    // text frame as received (`42["name",...]`), for a reader that wants the original text.
    void eventReceived(const QString &name, const nlohmann::ordered_json &payload,
                       const QString &frame);

  private:
    enum class Drop { Abort, Graceful };

    void startAttempt();
    void dropSocket(Drop how);
    void connectionLost(const QString &reason, Drop how = Drop::Abort);
    void scheduleReconnect();
    void onTimer();
    void onFrame(const QString &frame);
    void onMessage(QStringView data, const QString &frame);
    void onOpenPacket(QStringView data);
    void onPong();
    void sendFrame(const QString &frame);
    QString where() const;

    QUrl m_endpoint;
    Options m_options;
    ReconnectBackoff m_backoff;
    // One timer for every phase: the connect time-out, the ping schedule, the pong deadline and
    // the reconnection delay never overlap, and nothing runs while idle.
    QTimer m_timer;
    WebSocketConnection *m_socket = nullptr;
    State m_state = State::Idle;
    QString m_sessionId;
    bool m_handshakeDone = false;
    bool m_awaitingPong = false;
    int m_pingIntervalMs = 0;
    int m_pingTimeoutMs = 0;
};
