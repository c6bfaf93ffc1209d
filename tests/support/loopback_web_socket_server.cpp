/*
 * Speaks the server half of the WebSocket protocol over a plain or TLS listener, driven by Qt
 * signals and so by the event loop. Each accepted socket gets a peer whose buffer collects
 * incoming bytes: they go to the upgrade request first and, once that is answered, to the frame
 * reader. The frame reader sorts payloads into the peer's lists and itself answers pings and
 * closes; new texts are then passed to the onText callback. A callback must be set before the
 * event it serves.
 */
#include "support/loopback_web_socket_server.h"

#include <QCryptographicHash>
#include <QSslServer>
#include <QTcpSocket>

namespace {
// Encodes a frame's length in the shortest form, big-endian: 5 is the one byte 0x05, 300 is 0x7E
// 0x01 0x2C, and from 65536 on 0x7F is followed by eight bytes. The mask bit shares the first
// byte, so it must be 0 or 0x80.
QByteArray lengthBytes(quint8 maskBit, quint64 size) {
    QByteArray bytes;
    if (size < 126) {
        bytes.append(char(maskBit | size));
    } else if (size < 65536) {
        bytes.append(char(maskBit | 126));
        bytes.append(char(size >> 8)).append(char(size));
    } else {
        bytes.append(char(maskBit | 127));
        for (int i = 7; i >= 0; --i)
            bytes.append(char(size >> (8 * i)));
    }
    return bytes;
}

// `name` must be lower case, since only the header's side is lowered. The first match wins, and a
// missing header gives an empty value.
QByteArray headerValue(const QByteArray &head, const QByteArray &name) {
    for (const QByteArray &line : head.split('\n')) {
        const int colon = int(line.indexOf(':'));
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

QByteArray LoopbackWebSocketServer::acceptFor(const QByteArray &key) {
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray LoopbackWebSocketServer::serverFrame(quint8 opcode, const QByteArray &payload) {
    return char(0x80 | opcode) + lengthBytes(0, quint64(payload.size())) + payload;
}

LoopbackWebSocketServer::LoopbackWebSocketServer(quint16 port, const QSslConfiguration *tls) {
    if (tls) {
        auto *server = new QSslServer;
        server->setSslConfiguration(*tls);
        m_server.reset(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    answer = [](const QByteArray &key) {
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " +
               acceptFor(key) + "\r\n\r\n";
    };
    // Pending once accepted, and for TLS once the TLS handshake is done.
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(),
                     [this] {
                         // One signal may stand for several waiting sockets, so the queue is
                         // emptied each time.
                         while (QTcpSocket *socket = m_server->nextPendingConnection())
                             accept(socket);
                     });
    m_server->listen(QHostAddress::LocalHost, port);
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
    // The read handlers hold plain pointers to peers, and m_peers is destroyed before m_server,
    // which owns the sockets; without this, a late signal could reach a peer already gone.
    for (auto &peer : m_peers)
        peer->m_socket->disconnect();
}

QUrl LoopbackWebSocketServer::httpUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port()));
}

void LoopbackWebSocketServer::accept(QTcpSocket *socket) {
    // Held by unique_ptr so that the address captured below stays valid when the vector grows.
    m_peers.push_back(std::make_unique<Peer>(socket));
    Peer *peer = m_peers.back().get();
    const auto read = [this, peer] {
        peer->m_buffer += peer->m_socket->readAll();
        if (!peer->m_upgraded) readRequest(*peer);
        if (!peer->m_upgraded) return;
        const size_t before = peer->received.size();
        peer->readFrames();
        for (size_t i = before; i < peer->received.size(); ++i)
            if (onText) onText(*peer, peer->received[i]);
    };
    QObject::connect(socket, &QTcpSocket::readyRead, m_server.get(), read);
    // A TLS connection is handed over after its handshake: the request may be in already.
    if (socket->bytesAvailable() > 0) read();
}

void LoopbackWebSocketServer::readRequest(Peer &peer) {
    const qsizetype end = peer.m_buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    peer.request = peer.m_buffer.left(end + 4);
    // Bytes behind the blank line already belong to frames and stay buffered for readFrames.
    peer.m_buffer.remove(0, end + 4);
    peer.m_upgraded = true;
    peer.m_socket->write(answer(headerValue(peer.request, "sec-websocket-key")));
    if (onUpgraded) onUpgraded(peer, connections());
}

void LoopbackWebSocketServer::Peer::readFrames() {
    for (;;) {
        // Nothing leaves the buffer until a frame is whole: each early return for missing bytes
        // keeps what is there, and the next read parses the frame again from its first byte.
        if (m_buffer.size() < 2) return;
        const auto at = [this](qsizetype i) { return quint8(m_buffer[i]); };
        const quint8 opcode = at(0) & 0x0F;
        if ((at(0) & 0x70) || !(at(0) & 0x80)) ++faults; // this server reads only whole frames
        const bool masked = at(1) & 0x80;
        if (!masked) ++faults;
        quint64 size = at(1) & 0x7F;
        qsizetype offset = 2;
        if (size == 126) {
            if (m_buffer.size() < 4) return;
            size = (quint64(at(2)) << 8) | at(3);
            offset = 4;
        } else if (size == 127) {
            if (m_buffer.size() < 10) return;
            size = 0;
            for (int i = 2; i < 10; ++i)
                size = (size << 8) | at(i);
            offset = 10;
        }
        const qsizetype maskAt = offset;
        if (masked) offset += 4;
        if (quint64(m_buffer.size() - offset) < size) return;
        QByteArray payload = m_buffer.mid(offset, qsizetype(size));
        // Undoes the client's mask: byte i was XORed with key byte i % 4, so payload byte 5 uses
        // key byte 1.
        if (masked)
            for (qsizetype i = 0; i < payload.size(); ++i)
                payload[i] = char(payload[i] ^ m_buffer[maskAt + (i % 4)]);
        m_buffer.remove(0, offset + qsizetype(size));
        switch (opcode) {
        case 0x1:
            received.push_back(QString::fromUtf8(payload));
            break;
        case 0x8:
            // The code is the first two bytes, big-endian: 0x03 0xE8 is 1000.
            closes.push_back(payload.size() >= 2 ? (quint8(payload[0]) << 8) | quint8(payload[1])
                                                 : -1);
            // Answer with the same code, then end the TCP connection: the server closes first.
            m_socket->write(serverFrame(0x8, payload.left(2)));
            m_socket->disconnectFromHost();
            return;
        case 0x9:
            m_socket->write(serverFrame(0xA, payload));
            break;
        case 0xA:
            pongs.push_back(payload);
            break;
        // Binary and continuation frames are consumed but recorded nowhere.
        default:
            break;
        }
    }
}

void LoopbackWebSocketServer::Peer::sendTextMessage(const QString &message) {
    m_socket->write(serverFrame(0x1, message.toUtf8()));
}

void LoopbackWebSocketServer::Peer::sendBinaryMessage(const QByteArray &message) {
    m_socket->write(serverFrame(0x2, message));
}

void LoopbackWebSocketServer::Peer::sendFrame(quint8 first, const QByteArray &payload) {
    m_socket->write(char(first) + lengthBytes(0, quint64(payload.size())) + payload);
}

void LoopbackWebSocketServer::Peer::sendRaw(const QByteArray &bytes) {
    m_socket->write(bytes);
}

void LoopbackWebSocketServer::Peer::flush() {
    m_socket->flush();
}

void LoopbackWebSocketServer::Peer::dropTcp() {
    m_socket->abort();
}
