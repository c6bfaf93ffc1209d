/*
 * Splits a text frame into its type digit and data, and joins the two again for sending. Neither
 * direction keeps state or looks inside the data.
 */
#include "realtime/engine_io_packet.h"

std::optional<EngineIoPacket> EngineIoPacket::parse(QStringView frame, QString *problem) {
    auto fail = [&](const QString &reason) -> std::optional<EngineIoPacket> {
        if (problem) *problem = reason;
        return std::nullopt;
    };
    if (frame.isEmpty()) return fail(QStringLiteral("empty frame"));
    const QChar first = frame.front();
    if (first < u'0' || first > u'6') {
        // A digit is safe to name; any other first character could be the start of a payload.
        return fail(first.isDigit() && first.unicode() < 0x80
                        ? QStringLiteral("unknown packet type %1").arg(first)
                        : QStringLiteral("unknown packet type"));
    }
    // The range check above makes the cast valid: "42[]" becomes Message with data "2[]", and a
    // lone "3" becomes Pong with empty data.
    return EngineIoPacket{static_cast<Type>(first.unicode() - u'0'), frame.mid(1)};
}

QString EngineIoPacket::encode(Type type, QStringView data) {
    QString frame;
    frame.reserve(1 + data.size());
    frame.append(QChar(u'0' + static_cast<int>(type)));
    frame.append(data);
    return frame;
}
