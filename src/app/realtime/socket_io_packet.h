#pragma once

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>

// One Socket.IO (protocol 4) packet, the data of an Engine.IO message:
// `<type>[<attachments>-][/<namespace>,][<ack id>][<JSON>]`, for example `2["Cliplistener",{...}]`.
// Parsing is a pure function so that every shape a server might send can be checked on its own.
struct SocketIoPacket {
    enum class Type {
        Connect = 0,
        Disconnect = 1,
        Event = 2,
        Ack = 3,
        Error = 4,
        BinaryEvent = 5,
        BinaryAck = 6
    };

    Type type = Type::Connect;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> ackId;
    int attachments = 0;
    // The JSON after the header, null when there is none. For an event: the arguments, name first.
    nlohmann::ordered_json data;

    // Deeper JSON than this is refused: nothing we receive nests more than a few levels, and a
    // deeply nested value would make later recursive readers of the payload exhaust the stack.
    static constexpr int maxJsonDepth = 64;

    // A malformed header, invalid JSON, or JSON of the wrong shape for the type gives nullopt and,
    // when asked, a reason that quotes no content of the packet.
    static std::optional<SocketIoPacket> parse(QStringView text, QString *problem = nullptr);

    // The name of an event packet (its first argument).
    QString eventName() const;

    // The Socket.IO part of an event for the default namespace: `2["name",payload]`.
    static QString encodeEvent(const QString &name, const nlohmann::ordered_json &payload);
};
