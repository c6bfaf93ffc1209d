#pragma once
// The server end of the program's real-time channel, on loopback: it opens an Engine.IO session
// and the default Socket.IO namespace for the client that connects, then sends what the bench
// gives it.
#include "support/loopback_web_socket_server.h"

#include <QString>
#include <QUrl>

namespace bench {

class RealtimePeer {
  public:
    RealtimePeer() {
        m_server.onUpgraded = [this](LoopbackWebSocketServer::Peer &peer, int) {
            m_peer = &peer;
            peer.sendTextMessage(QStringLiteral(
                R"(0{"sid":"bench","upgrades":[],"pingInterval":25000,"pingTimeout":5000})"));
            peer.sendTextMessage(QStringLiteral("40"));
        };
    }

    // The address to give the client.
    QUrl url() const { return m_server.httpUrl(); }
    bool isConnected() const { return m_peer != nullptr; }
    void send(const QString &frame) {
        m_peer->sendTextMessage(frame);
        m_peer->flush();
    }

  private:
    LoopbackWebSocketServer m_server;
    LoopbackWebSocketServer::Peer *m_peer = nullptr;
};

} // namespace bench
