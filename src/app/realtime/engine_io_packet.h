#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// One Engine.IO (protocol 3) packet as carried in a WebSocket text frame: a type digit followed by
// the packet's data. Parsing is a pure function so that every kind of frame a server might send can
// be checked without a connection.
struct EngineIoPacket {
    enum class Type { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

    Type type = Type::Noop;
    // The rest of the frame after the type digit; a view into the parsed frame, so it lives only
    // as long as that frame.
    QStringView data;

    // An empty frame or an unknown type gives nullopt and, when asked, a reason that quotes no
    // content of the frame.
    static std::optional<EngineIoPacket> parse(QStringView frame, QString *problem = nullptr);
    static QString encode(Type type, QStringView data = {});
};
