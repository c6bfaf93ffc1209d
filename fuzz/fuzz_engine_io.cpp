// A WebSocket text frame as the real-time client reads it: the Engine.IO packet, and when it is
// an open packet, the handshake in its data.
#include "realtime/engine_io_handshake.h"
#include "realtime/engine_io_packet.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString frame = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString problem;
    const auto packet = EngineIoPacket::parse(frame, &problem);
    if (!packet) return 0;
    (void)EngineIoPacket::encode(packet->type, packet->data);
    // Any packet's data goes to the handshake reader, not only an open packet's: it must refuse
    // whatever it cannot use.
    const auto handshake = EngineIoHandshake::parse(packet->data, &problem);
    if (handshake) (void)handshake->sid.size();
    return 0;
}
