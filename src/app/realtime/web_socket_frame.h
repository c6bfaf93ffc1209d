#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The WebSocket wire format (RFC 6455) as the real-time client needs it: frames it sends, which a
// client always masks, and frames a server sends, read as they come off the connection. Pure, so
// that every kind of frame a server might send is checked without a connection.
namespace WebSocketFrame {

enum class Opcode : quint8 {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// The close codes this client sends or has to tell apart.
enum CloseCode : quint16 {
    CloseNormal = 1000,
    CloseProtocolError = 1002,
    CloseNoStatus = 1005, // a close frame without a code; never sent
    CloseAbnormal = 1006, // the connection ended without a close frame; never sent
    CloseInvalidData = 1007,
    CloseTooBig = 1009,
};

// Control frames carry at most this many payload bytes.
constexpr qsizetype maxControlPayload = 125;

// One final (unfragmented) frame from a client, its payload masked with maskKey. The key has to
// be unpredictable to whatever sits between client and server; the caller draws it.
QByteArray encodeClientFrame(Opcode opcode, QByteArrayView payload, quint32 maskKey);

// The payload of a close frame: the code, then a reason cut to fit a control frame.
QByteArray closePayload(quint16 code, QByteArrayView reason = {});

} // namespace WebSocketFrame

// Reads the frames a server sends, from bytes fed in pieces of any size, and hands out whole
// messages (continuation frames joined) and control frames (which may come between the pieces of
// a message).
//
// The first violation ends decoding for good: a masked frame, reserved bits or an unknown opcode,
// a fragmented or oversized control frame, a continuation out of place, a message above the cap
// (refused from its frame header, before its payload is held), text that is not UTF-8, a malformed
// close frame. failure() then says what went wrong without quoting the payload, and failureCode()
// is the close code to answer with.
class WebSocketFrameDecoder {
  public:
    struct Message {
        WebSocketFrame::Opcode opcode = WebSocketFrame::Opcode::Text; // never Continuation
        // Text messages: the decoded text. Others: the payload bytes (a close frame's reason for
        // Close).
        QString text;
        QByteArray data;
        // Close only: the code the server gave, or CloseNoStatus for a close frame without one.
        quint16 closeCode = 0;
    };

    explicit WebSocketFrameDecoder(quint64 maxMessageBytes);

    // Takes the next bytes off the connection; nothing is decoded until next().
    void append(QByteArrayView bytes);
    // The next complete message or control frame, or nullopt when more bytes are needed or
    // decoding has failed.
    std::optional<Message> next();

    bool hasFailed() const { return m_failureCode != 0; }
    quint16 failureCode() const { return m_failureCode; }
    QString failure() const { return m_failure; }
    // Bytes fed but not yet taken into a frame.
    qsizetype pendingBytes() const { return m_buffer.size() - m_position; }

  private:
    bool readHeader();
    std::optional<Message> finishFrame();
    std::optional<Message> fail(quint16 code, const QString &why);

    quint64 m_maxMessageBytes;
    QByteArray m_buffer;
    qsizetype m_position = 0;

    // The frame being read: its header has been taken and its payload is arriving.
    bool m_inFrame = false;
    bool m_final = false;
    WebSocketFrame::Opcode m_opcode = WebSocketFrame::Opcode::Continuation;
    quint64 m_remaining = 0;
    QByteArray m_control;

    // The data message being assembled across frames; m_messageOpcode is Continuation between
    // messages.
    WebSocketFrame::Opcode m_messageOpcode = WebSocketFrame::Opcode::Continuation;
    QByteArray m_message;

    quint16 m_failureCode = 0;
    QString m_failure;
};
