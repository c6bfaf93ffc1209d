#pragma once

#include "realtime/web_socket_frame.h"
#include "realtime/web_socket_handshake.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QAbstractSocket;

// One client WebSocket connection (RFC 6455) over a QTcpSocket, or a QSslSocket for wss://, which
// is created only then so that a plain connection never loads the TLS plugins. Proxies apply as
// they do to any QTcpSocket: the application proxy, when one is set.
//
// open() resolves, connects, sends the upgrade request and checks the answer; "connected" follows
// a valid answer. Messages arrive whole. Pings are answered. close() starts the close handshake
// (code 1000) and ends when the server's close frame or the end of the TCP connection arrives,
// or after closeTimeout at the latest. Anything the server gets wrong (a bad answer, a frame the
// protocol forbids, a message above the cap) fails the connection: "error", then "disconnected".
//
// Every open() ends in exactly one "disconnected", whatever ends it (close, abort, a failure, the
// server). A failure may be signalled from inside open(), so connect first. Messages are signalled
// only from the event loop, never from inside open(), so none is lost to a receiver connected
// right after it. Delete the connection with deleteLater() from inside its own signals.
class WebSocketConnection : public QObject {
    Q_OBJECT
  public:
    enum class State {
        Unconnected, // not opened yet, or over
        Connecting,  // TCP, TLS or the upgrade is under way
        Open,        // messages flow both ways
        Closing,     // our close frame is out; waiting for the server's
    };
    Q_ENUM(State)

    // Longest wait for the server to answer our close frame.
    static constexpr int closeTimeoutMs = 5000;

    explicit WebSocketConnection(quint64 maxMessageBytes, QObject *parent = nullptr);
    ~WebSocketConnection() override;

    // Starts connecting to a ws:// or wss:// address with extra request headers. Ignored unless
    // Unconnected.
    void open(const QUrl &url, const WebSocketHandshake::Headers &headers = {});
    // Queues one text message; false (and nothing sent) unless Open.
    bool sendTextMessage(const QString &message);
    // Starts the close handshake when Open; aborts while still connecting.
    void close();
    // Drops the connection at once, without a close frame.
    void abort();
    // Writes what is queued to the operating system now, without waiting for the event loop.
    bool flush();

    State state() const { return m_state; }
    // The code of the server's close frame (CloseNoStatus when it had none), the code we failed
    // the connection with, or CloseAbnormal when it ended without a close frame; 0 until it ends.
    quint16 closeCode() const { return m_closeCode; }
    // Why the last connection failed; empty when it did not.
    QString errorString() const { return m_error; }

  signals:
    void connected();
    void textMessageReceived(const QString &message);
    void binaryMessageReceived(const QByteArray &message);
    void disconnected();
    void error(const QString &message);

  private:
    void onTransportReady();
    void onTransportError();
    void onTransportClosed();
    void readAvailable();
    bool readAnswer();
    void readFrames();
    void onCloseFrame(quint16 code);
    void writeFrame(WebSocketFrame::Opcode opcode, QByteArrayView payload);
    void fail(quint16 closeCode, const QString &why);
    void releaseTransport(bool graceful);
    void finish();

    quint64 m_maxMessageBytes;
    WebSocketFrameDecoder m_decoder;
    // Created by open(): a QTcpSocket, or a QSslSocket for wss://.
    QPointer<QAbstractSocket> m_socket;
    QByteArray m_request;
    QByteArray m_key;
    QByteArray m_answer;
    QTimer m_closeTimer;
    State m_state = State::Unconnected;
    quint16 m_closeCode = 0;
    QString m_error;
};
