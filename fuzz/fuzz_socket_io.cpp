// The data of an Engine.IO message as the Socket.IO layer reads it.
#include "realtime/socket_io_packet.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString problem;
    const auto packet = SocketIoPacket::parse(text, &problem);
    if (!packet) return 0;
    if (packet->type == SocketIoPacket::Type::Event) {
        const QString name = packet->eventName();
        (void)SocketIoPacket::encodeEvent(name, packet->data);
    }
    (void)packet->data.dump();
    return 0;
}
