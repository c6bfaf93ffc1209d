#pragma once
// The server end of the program's real-time channel, on loopback: it opens an Engine.IO session
// and the default Socket.IO namespace for the client that connects, then sends what the bench
// gives it.
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

namespace bench {

class RealtimePeer {
  public:
    RealtimePeer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
            m_peer = m_server.nextPendingConnection();
            m_peer->sendTextMessage(QStringLiteral(
                R"(0{"sid":"bench","upgrades":[],"pingInterval":25000,"pingTimeout":5000})"));
            m_peer->sendTextMessage(QStringLiteral("40"));
        });
    }

    // The address to give the client.
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
    }
    bool isConnected() const { return m_peer != nullptr; }
    void send(const QString &frame) {
        m_peer->sendTextMessage(frame);
        m_peer->flush();
    }

  private:
    QWebSocketServer m_server{QStringLiteral("bench"), QWebSocketServer::NonSecureMode};
    QWebSocket *m_peer = nullptr;
};

} // namespace bench
