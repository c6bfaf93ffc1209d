#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

// How a SocketIoClient connects and reconnects. The defaults are those of the reference clients;
// tests shorten the delays.
struct SocketIoOptions {
    // Extra request headers sent with the WebSocket handshake.
    QList<QPair<QByteArray, QByteArray>> headers;
    // The Engine.IO endpoint path on the server.
    QString path = QStringLiteral("/socket.io/");
    bool reconnection = true;
    std::chrono::milliseconds reconnectionDelay{1000};
    std::chrono::milliseconds reconnectionDelayMax{5000};
    double randomizationFactor = 0.5;
    // The reference clients take a server's disconnect packet as final. A client that must stay
    // in sync for as long as its owner wants (a signed-in session) retries it like a lost
    // connection instead, with the same delays.
    bool reconnectAfterServerDisconnect = false;
    // Time from starting an attempt to the server's open packet.
    std::chrono::milliseconds connectTimeout{20000};
    // Largest message accepted, all its frames together. It has to hold the largest event the
    // server sends: a clip uploaded at the service's 16 MB limit, with room for JSON escapes.
    quint64 maxFrameBytes = 32 * 1024 * 1024;
};
