#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QSslConfiguration;
class QTcpSocket;

// The server end of a WebSocket on 127.0.0.1, for tests and benchmarks that need a server saying
// exactly what they tell it. Written apart from the client's own frame and handshake code, so that
// a mistake shared by both ends cannot hide: it answers the upgrade, sends unmasked frames, and
// reads the client's frames, which must be masked.
class LoopbackWebSocketServer {
  public:
    class Peer {
      public:
        explicit Peer(QTcpSocket *socket) : m_socket(socket) {}

        void sendTextMessage(const QString &message);
        void sendBinaryMessage(const QByteArray &message);
        // One frame with any header bits: `first` is the byte with FIN, reserved bits and opcode.
        void sendFrame(quint8 first, const QByteArray &payload);
        // Bytes as they are, for what no well-formed frame can express.
        void sendRaw(const QByteArray &bytes);
        void flush();
        // Ends the TCP connection without a close frame.
        void dropTcp();

        // The upgrade request as the client sent it.
        QByteArray request;
        // Text messages from the client, in order.
        std::vector<QString> received;
        // Close codes the client sent (-1 for a close frame without one).
        std::vector<int> closes;
        // Payloads of the client's pongs.
        std::vector<QByteArray> pongs;
        // Frames from the client that break the protocol (unmasked, reserved bits, ...).
        int faults = 0;

      private:
        friend class LoopbackWebSocketServer;
        void readFrames();

        QTcpSocket *m_socket;
        QByteArray m_buffer;
        bool m_upgraded = false;
    };

    // Listens on 127.0.0.1 at `port` (0: a free one); with a TLS configuration (certificate and
    // key), every connection is a TLS one, as behind a wss:// address.
    explicit LoopbackWebSocketServer(quint16 port = 0, const QSslConfiguration *tls = nullptr);
    ~LoopbackWebSocketServer();

    bool isListening() const { return m_server->isListening(); }
    quint16 port() const { return m_server->serverPort(); }
    // http://127.0.0.1:PORT/, the form a Socket.IO client is given.
    QUrl httpUrl() const;

    // The answer to an upgrade request carrying `key`; by default a correct one. A test replaces
    // it to answer wrongly.
    std::function<QByteArray(const QByteArray &key)> answer;
    // Called once a connection is upgraded (numbered from 1); frames sent here follow the answer
    // in the same write.
    std::function<void(Peer &, int number)> onUpgraded;
    // Called for every text message from the client.
    std::function<void(Peer &, const QString &)> onText;

    int connections() const { return int(m_peers.size()); }
    Peer &peer(int index) { return *m_peers.at(size_t(index)); }
    Peer &latest() { return *m_peers.back(); }

    // The correct Sec-WebSocket-Accept for a key.
    static QByteArray acceptFor(const QByteArray &key);
    // The frame a server sends: FIN set, unmasked.
    static QByteArray serverFrame(quint8 opcode, const QByteArray &payload);

  private:
    void accept(QTcpSocket *socket);
    void readRequest(Peer &peer);

    std::unique_ptr<QTcpServer> m_server;
    std::vector<std::unique_ptr<Peer>> m_peers;
};
