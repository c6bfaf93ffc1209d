/*
 * Builds masked client frames and turns the server's byte stream back into whole messages. The
 * decoder is fed with append() and drained with next(), which has readHeader() check a frame's
 * header, moves the payload over as it arrives and lets finishFrame() decide whether a message is
 * complete. Data fragments gather in m_message and control payloads in m_control, so a ping
 * between two fragments disturbs neither. The first violation stops the decoder for good.
 */
#include "realtime/web_socket_frame.h"

#include <QStringDecoder>

#include <algorithm>

namespace WebSocketFrame {
namespace {
bool isControl(Opcode opcode) {
    // Control opcodes are those with the high bit of the four set: a ping, 0x9, has it, while
    // text, 0x1, does not.
    return (quint8(opcode) & 0x8) != 0;
}

bool isKnown(quint8 opcode) {
    switch (Opcode(opcode)) {
    case Opcode::Continuation:
    case Opcode::Text:
    case Opcode::Binary:
    case Opcode::Close:
    case Opcode::Ping:
    case Opcode::Pong:
        return true;
    }
    return false;
}

// Codes a peer may put in a close frame: the defined ones that are not reserved for local use
// (1004-1006, 1015), and the ranges left to libraries and applications.
bool isSendableCloseCode(quint16 code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

// Text as the protocol demands it: strict UTF-8 (no overlong forms, surrogates or cut sequences),
// with a leading byte order mark kept as text rather than dropped.
std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a later
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // Assigning to a QString runs the conversion, which has to happen before hasError() is asked.
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}
} // namespace

// Writes one unfragmented frame: final bit and opcode, mask bit and length, mask, masked payload.
// A length of 5 takes the single byte 0x85; 300 becomes 0xFE 0x01 0x2C; 70000 becomes 0xFF and
// eight bytes ending in 0x01 0x11 0x70.
QByteArray encodeClientFrame(Opcode opcode, QByteArrayView payload, quint32 maskKey) {
    const quint64 size = quint64(payload.size());
    QByteArray frame;
    // The largest header is 14 bytes: 2 fixed, 8 of extended length and 4 of mask.
    frame.reserve(payload.size() + 14);
    frame.append(char(0x80 | quint8(opcode)));
    if (size <= 125) {
        frame.append(char(0x80 | size));
    } else if (size <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        frame.append(char(size >> 8));
        frame.append(char(size & 0xFF));
    } else {
        frame.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((size >> shift) & 0xFF));
    }
    // The key goes out high byte first, and the same four bytes are then applied in turn, so
    // payload byte 4 uses mask[0] again.
    const char mask[4] = {char(maskKey >> 24), char(maskKey >> 16), char(maskKey >> 8),
                          char(maskKey)};
    frame.append(mask, 4);
    const qsizetype start = frame.size();
    frame.resize(start + payload.size());
    char *out = frame.data() + start;
    const char *in = payload.data();
    for (qsizetype i = 0; i < payload.size(); ++i)
        out[i] = char(in[i] ^ mask[i & 3]);
    return frame;
}

QByteArray closePayload(quint16 code, QByteArrayView reason) {
    // Two bytes of a control payload go to the code, leaving 123 for the reason. If a two-byte
    // character fills bytes 122 and 123, the cut moves back to 122 and drops it whole.
    qsizetype length = std::min<qsizetype>(reason.size(), maxControlPayload - 2);
    // Cut on a character boundary, so that the reason stays valid UTF-8.
    if (length < reason.size())
        while (length > 0 && (quint8(reason[length]) & 0xC0) == 0x80)
            --length;
    QByteArray payload;
    payload.append(char(code >> 8));
    payload.append(char(code & 0xFF));
    payload.append(reason.first(length));
    return payload;
}

} // namespace WebSocketFrame

using namespace WebSocketFrame;

WebSocketFrameDecoder::WebSocketFrameDecoder(quint64 maxMessageBytes)
    : m_maxMessageBytes(maxMessageBytes) {}

void WebSocketFrameDecoder::append(QByteArrayView bytes) {
    if (hasFailed()) return; // nothing after a violation is read
    m_buffer.append(bytes);
}

// Call repeatedly until it returns nothing: one append() can bring several messages, and
// m_position remembers where the next one starts. The buffer is only compacted once no further
// message can be taken from it.
std::optional<WebSocketFrameDecoder::Message> WebSocketFrameDecoder::next() {
    while (!hasFailed()) {
        // m_inFrame means that a header was read but its payload is still incomplete, so the next
        // bytes are payload and must not be parsed as a header.
        if (!m_inFrame && !readHeader()) break;
        // The payload moves straight into the message (or control frame) it belongs to, so the
        // input buffer never holds more than what the last read brought.
        const quint64 available = quint64(m_buffer.size() - m_position);
        const qsizetype take = qsizetype(std::min(m_remaining, available));
        QByteArray &target = isControl(m_opcode) ? m_control : m_message;
        target.append(m_buffer.constData() + m_position, take);
        m_position += take;
        m_remaining -= quint64(take);
        // With 4 of 10 payload bytes here, 6 stay outstanding and the next call resumes with them.
        // An empty payload passes straight through to finishFrame().
        if (m_remaining > 0) break;
        m_inFrame = false;
        if (auto message = finishFrame()) return message;
    }
    // Everything consumed so far goes; what is left is the start of a frame header.
    if (m_position == m_buffer.size()) {
        m_buffer.clear();
    } else if (m_position > 0) {
        m_buffer.remove(0, m_position);
    }
    m_position = 0;
    return std::nullopt;
}

// Consumes nothing until the whole header is there and valid. A return of false without a failure
// means too few bytes, and the same bytes are parsed again after the next append().
bool WebSocketFrameDecoder::readHeader() {
    const qsizetype available = m_buffer.size() - m_position;
    if (available < 2) return false;
    const auto byte = [this](qsizetype i) { return quint8(m_buffer[m_position + i]); };
    const quint8 first = byte(0);
    const quint8 second = byte(1);
    const bool final = (first & 0x80) != 0;
    const quint8 opcode = first & 0x0F;

    if (first & 0x70) {
        fail(CloseProtocolError, QStringLiteral("a frame with reserved bits set"));
        return false;
    }
    if (!isKnown(opcode)) {
        fail(CloseProtocolError, QStringLiteral("a frame with unknown opcode %1").arg(opcode));
        return false;
    }
    if (second & 0x80) {
        fail(CloseProtocolError, QStringLiteral("a masked frame from the server"));
        return false;
    }
    const Opcode type = Opcode(opcode);
    // Seven bits of length: up to 125 is the length itself, 126 and 127 announce two or eight
    // further bytes.
    quint64 length = second & 0x7F;
    // Control frames skip the ordering checks below, since they may come between the fragments of
    // a message.
    if (isControl(type)) {
        if (!final) {
            fail(CloseProtocolError, QStringLiteral("a fragmented control frame"));
            return false;
        }
        // This also rules out the extended forms, whose markers 126 and 127 are above the limit.
        if (length > quint64(maxControlPayload)) {
            fail(CloseProtocolError, QStringLiteral("a control frame above 125 bytes"));
            return false;
        }
    } else if (type == Opcode::Continuation && m_messageOpcode == Opcode::Continuation) {
        // m_messageOpcode holds Continuation while no message is open, so there is nothing this
        // frame could continue.
        fail(CloseProtocolError, QStringLiteral("a continuation frame without a message"));
        return false;
    } else if (type != Opcode::Continuation && m_messageOpcode != Opcode::Continuation) {
        fail(CloseProtocolError, QStringLiteral("a new message before the last one ended"));
        return false;
    }

    qsizetype headerSize = 2;
    if (length == 126) {
        headerSize = 4;
        if (available < headerSize) return false;
        // The length is sent high byte first: 0x01 0x2C gives 300.
        length = (quint64(byte(2)) << 8) | byte(3);
    } else if (length == 127) {
        headerSize = 10;
        if (available < headerSize) return false;
        length = 0;
        for (int i = 2; i < 10; ++i)
            length = (length << 8) | byte(i);
        // Besides being forbidden, a set top bit could make the sum in the size check below wrap
        // around and slip under the cap.
        if (length >> 63) {
            fail(CloseProtocolError, QStringLiteral("a frame length above 63 bits"));
            return false;
        }
    }
    // Counts the fragments already held: with a cap of 100 and 60 bytes held, a fragment of 50 is
    // refused and one of 40 still fits.
    if (!isControl(type) && quint64(m_message.size()) + length > m_maxMessageBytes) {
        // Refused on its announced size: none of its payload is held.
        fail(CloseTooBig, QStringLiteral("a message above %1 bytes").arg(m_maxMessageBytes));
        return false;
    }

    m_position += headerSize;
    m_inFrame = true;
    m_final = final;
    m_opcode = type;
    m_remaining = length;
    // A continuation leaves both alone, so its payload is added to the fragments before it.
    if (type == Opcode::Text || type == Opcode::Binary) {
        m_messageOpcode = type;
        m_message.clear();
    }
    return true;
}

std::optional<WebSocketFrameDecoder::Message> WebSocketFrameDecoder::finishFrame() {
    Message message;
    message.opcode = m_opcode;
    switch (m_opcode) {
    case Opcode::Ping:
    case Opcode::Pong:
        // Taking the payload also empties m_control, ready for the next control frame.
        message.data = std::exchange(m_control, {});
        return message;
    case Opcode::Close: {
        const QByteArray payload = std::exchange(m_control, {});
        if (payload.isEmpty()) {
            message.closeCode = CloseNoStatus;
            return message;
        }
        if (payload.size() == 1)
            return fail(CloseProtocolError, QStringLiteral("a close frame with a one-byte code"));
        // The casts keep bytes above 0x7F from being sign-extended: 0x03 0xE9 gives 1001.
        message.closeCode = quint16((quint8(payload[0]) << 8) | quint8(payload[1]));
        if (!isSendableCloseCode(message.closeCode))
            return fail(CloseProtocolError,
                        QStringLiteral("a close frame with code %1").arg(message.closeCode));
        auto reason = decodeUtf8(QByteArrayView(payload).sliced(2));
        if (!reason)
            return fail(CloseInvalidData, QStringLiteral("a close reason that is not UTF-8"));
        message.text = std::move(*reason);
        return message;
    }
    case Opcode::Continuation:
    case Opcode::Text:
    case Opcode::Binary:
        break;
    }
    // The fragment stays in m_message and next() goes on with the following frame.
    if (!m_final) return std::nullopt;
    // Takes the type from the first frame and marks that no message is open, so that a new one may
    // begin.
    message.opcode = std::exchange(m_messageOpcode, Opcode::Continuation);
    QByteArray payload = std::exchange(m_message, {});
    if (message.opcode == Opcode::Binary) {
        message.data = std::move(payload);
        return message;
    }
    // Checked on the joined payload, not on each fragment, because a character may be split
    // between two frames.
    auto text = decodeUtf8(payload);
    if (!text) return fail(CloseInvalidData, QStringLiteral("a text message that is not UTF-8"));
    message.text = std::move(*text);
    return message;
}

// Returns an empty optional so that finishFrame() can report and return in one statement. Only the
// first failure is recorded, and a new decoder is needed to read again.
std::optional<WebSocketFrameDecoder::Message> WebSocketFrameDecoder::fail(quint16 code,
                                                                          const QString &why) {
    if (hasFailed()) return std::nullopt;
    m_failureCode = code;
    m_failure = why;
    // Whatever was held is of no use any more.
    m_buffer = {};
    m_position = 0;
    m_message = {};
    m_control = {};
    m_inFrame = false;
    return std::nullopt;
}
