// The WebSocket wire format of the real-time client: what it makes of every kind of byte stream a
// server might send, what it writes, and which upgrade answers it accepts.
#include "realtime/web_socket_frame.h"
#include "realtime/web_socket_handshake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WebSocketFrame;

namespace {
// Takes int so that values from 128 to 255 can be written plainly; in a list of char, a constant
// such as 0x81 would be a narrowing error where char is signed.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// An unmasked server frame; `first` holds FIN, the reserved bits and the opcode.
QByteArray frame(int first, const QByteArray &payload) {
    QByteArray out(1, char(first));
    const qsizetype size = payload.size();
    // Picks the shortest length form, as the protocol asks: up to 125 the size itself, then 126
    // with two bytes, then 127 with eight, highest byte first. A size of 65535 gives 126, 255,
    // 255. The mask bit, 0x80 of this byte, stays clear in all three.
    if (size < 126) {
        out += char(size);
    } else if (size < 65536) {
        out += bytes({126, int(size >> 8), int(size & 0xFF)});
    } else {
        out += char(127);
        // A size of 65536 comes out as 0, 0, 0, 0, 0, 1, 0, 0.
        for (int shift = 56; shift >= 0; shift -= 8)
            out += char((quint64(size) >> shift) & 0xFF);
    }
    return out + payload;
}

// The code goes first, in two bytes with the high one leading: 1000 becomes 3, 232. The reason
// follows without a terminator.
QByteArray closeBody(int code, const QByteArray &reason = {}) {
    return bytes({code >> 8, code & 0xFF}) + reason;
}

// Serves both as the expectation in the table and as the record of what the decoder returned, so
// the two can be compared field by field. The close code stays 0 for anything but a close.
struct Expected {
    Opcode opcode;
    QByteArray payload; // text as UTF-8, or the bytes
    quint16 closeCode = 0;
};

struct DecodeCase {
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char *name;
    QByteArray stream;
    std::vector<Expected> messages; // what comes out before the stream ends or fails
    quint16 failure = 0;            // the close code to fail with; 0: no failure
    // The default of 1 MiB is far above the largest payload in the table, 65536 bytes, so only the
    // cases that pass their own cap of 1024 can run into the limit.
    quint64 cap = 1 << 20;
};

// Everything the decoder hands out for a stream fed in pieces of `piece` bytes.
struct Decoded {
    std::vector<Expected> messages;
    quint16 failure = 0;
};

// Drains next() after each piece, because one piece may complete several messages, and because
// messages finished before a violation must still be collected.
Decoded decode(const DecodeCase &c, qsizetype piece) {
    Decoded out;
    WebSocketFrameDecoder decoder(c.cap);
    for (qsizetype at = 0; at < c.stream.size(); at += piece) {
        // The last piece may be shorter than the others, and sliced() must not reach past the end;
        // a piece larger than the stream is cut to the whole of it.
        decoder.append(QByteArrayView(c.stream).sliced(at, std::min(piece, c.stream.size() - at)));
        while (auto message = decoder.next())
            out.messages.push_back(
                {message->opcode,
                 message->opcode == Opcode::Text || message->opcode == Opcode::Close
                     ? message->text.toUtf8()
                     : message->data,
                 message->closeCode});
    }
    // Read once the whole stream was fed. Pieces are still appended after a violation, so the
    // first failure has to survive whatever follows it.
    out.failure = decoder.failureCode();
    if (decoder.hasFailed()) EXPECT_FALSE(decoder.failure().isEmpty());
    return out;
}

// Holds no state of its own. The parameterized runs are registered with the prefix Streams/, which
// keeps them apart from the plain test further down that uses the same suite name.
class WebSocketDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(WebSocketDecoderTest, WholeAndByteByByteGiveTheSameMessages) {
    const auto &c = GetParam();
    // The two extremes: everything in a single append, and cuts inside every header, length field
    // and multi-byte character. The added 1 keeps the first size from being 1 itself, which the
    // trace label relies on.
    for (const qsizetype piece : {c.stream.size() + 1, qsizetype(1)}) {
        SCOPED_TRACE(piece == 1 ? "byte by byte" : "whole");
        const Decoded got = decode(c, piece);
        EXPECT_EQ(got.failure, c.failure);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(got.messages.size(), c.messages.size());
        for (size_t i = 0; i < got.messages.size(); ++i) {
            EXPECT_EQ(int(got.messages[i].opcode), int(c.messages[i].opcode)) << "message " << i;
            EXPECT_EQ(got.messages[i].payload, c.messages[i].payload) << "message " << i;
            EXPECT_EQ(got.messages[i].closeCode, c.messages[i].closeCode) << "message " << i;
        }
    }
}

// These four sizes lie on either side of the points where the length form changes: 125 and 126,
// then 65535 and 65536.
const QByteArray a125(125, 'a');
const QByteArray b126(126, 'b');
const QByteArray c65535(65535, 'c');
const QByteArray d65536(65536, 'd');
// Ten bytes, with the two-byte character at offsets 1 and 2 and the three-byte one at 7 to 9. In
// TextAcrossContinuations, left(2) therefore cuts the first of them in half, and mid(10) is empty,
// so the closing frame brings nothing but the FIN bit.
const QByteArray text = QByteArray("h\xC3\xA9llo \xE2\x9C\x93");

// In the first byte 0x80 is FIN and the low four bits are the opcode: 0 continuation, 1 text, 2
// binary, 8 close, 9 ping, 10 pong. So 0x01 opens a fragmented text, 0x80 ends it, and 0xC1 is a
// final text with a reserved bit set. The cap applies to the joined message and is inclusive: 512
// + 512 = 1024 passes, 600 + 600 does not, and the header 126, 0x04, 0x01 announces 1025, one too
// many.
INSTANTIATE_TEST_SUITE_P(
    Streams, WebSocketDecoderTest,
    testing::Values(
        DecodeCase{"Length125", frame(0x81, a125), {{Opcode::Text, a125}}},
        DecodeCase{"Length126", frame(0x82, b126), {{Opcode::Binary, b126}}},
        DecodeCase{"Length65535", frame(0x81, c65535), {{Opcode::Text, c65535}}},
        DecodeCase{"Length65536", frame(0x82, d65536), {{Opcode::Binary, d65536}}},
        DecodeCase{"EmptyText", frame(0x81, {}), {{Opcode::Text, {}}}},
        DecodeCase{
            "ByteOrderMarkKept", frame(0x81, "\xEF\xBB\xBFx"), {{Opcode::Text, "\xEF\xBB\xBFx"}}},
        // A character cut between two frames is whole again in the message.
        DecodeCase{"TextAcrossContinuations",
                   frame(0x01, text.left(2)) + frame(0x00, text.mid(2, 8)) + frame(0x00, {}) +
                       frame(0x80, text.mid(10)),
                   {{Opcode::Text, text}}},
        DecodeCase{"PingInsideAFragmentedMessage",
                   frame(0x01, "ab") + frame(0x89, "hi") + frame(0x80, "cd"),
                   {{Opcode::Ping, "hi"}, {Opcode::Text, "abcd"}}},
        DecodeCase{"SeveralFramesInOneRead",
                   frame(0x81, "40") + frame(0x8A, {}) + frame(0x82, bytes({0, 255})) +
                       frame(0x88, closeBody(1000, "bye")),
                   {{Opcode::Text, "40"},
                    {Opcode::Pong, {}},
                    {Opcode::Binary, bytes({0, 255})},
                    {Opcode::Close, "bye", 1000}}},
        DecodeCase{"CloseWithoutCode", frame(0x88, {}), {{Opcode::Close, {}, CloseNoStatus}}},
        DecodeCase{
            "CloseWithApplicationCode", frame(0x88, closeBody(4001)), {{Opcode::Close, {}, 4001}}},
        // What came before a violation still counts.
        DecodeCase{"MaskedFrame",
                   frame(0x81, "ok") + bytes({0x81, 0x82, 1, 2, 3, 4, 'a' ^ 1, 'b' ^ 2}),
                   {{Opcode::Text, "ok"}},
                   CloseProtocolError},
        DecodeCase{"ReservedBit", frame(0xC1, "x"), {}, CloseProtocolError},
        DecodeCase{"UnknownOpcode", frame(0x83, "x"), {}, CloseProtocolError},
        DecodeCase{"ControlFrameAbove125", frame(0x89, b126), {}, CloseProtocolError},
        DecodeCase{"FragmentedControlFrame", frame(0x09, "x"), {}, CloseProtocolError},
        DecodeCase{"ContinuationWithoutMessage", frame(0x80, "x"), {}, CloseProtocolError},
        DecodeCase{"NewMessageBeforeTheLastEnded",
                   frame(0x01, "a") + frame(0x81, "b"),
                   {},
                   CloseProtocolError},
        DecodeCase{"LengthWithTopBitSet",
                   bytes({0x82, 127, 0x80, 0, 0, 0, 0, 0, 0, 1}),
                   {},
                   CloseProtocolError},
        DecodeCase{"OverlongUtf8", frame(0x81, "\xC0\xAF"), {}, CloseInvalidData},
        DecodeCase{"Utf8Surrogate", frame(0x81, "\xED\xA0\x80"), {}, CloseInvalidData},
        DecodeCase{"Utf8CutAtTheEndOfTheMessage",
                   frame(0x01, "ok") + frame(0x80, "\xE2\x9C"),
                   {},
                   CloseInvalidData},
        DecodeCase{
            "CloseReasonNotUtf8", frame(0x88, closeBody(1000, "\xFF")), {}, CloseInvalidData},
        DecodeCase{"CloseWithOneByte", frame(0x88, bytes({3})), {}, CloseProtocolError},
        DecodeCase{"CloseWithReservedCode", frame(0x88, closeBody(1005)), {}, CloseProtocolError},
        DecodeCase{"CloseWithCodeBelow1000", frame(0x88, closeBody(999)), {}, CloseProtocolError},
        // Refused from the header alone: the payload never has to arrive.
        DecodeCase{"FrameAboveTheCap", bytes({0x81, 126, 0x04, 0x01}), {}, CloseTooBig, 1024},
        DecodeCase{"MessageAboveTheCapAcrossFrames",
                   frame(0x01, QByteArray(600, 'x')) + frame(0x80, QByteArray(600, 'x')),
                   {},
                   CloseTooBig,
                   1024},
        DecodeCase{"MessageAtTheCap",
                   frame(0x01, QByteArray(512, 'x')) + frame(0x80, QByteArray(512, 'x')),
                   {{Opcode::Text, QByteArray(1024, 'x')}},
                   0,
                   1024}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WebSocketDecoderTest, HoldsNothingOfAMessageAboveTheCap) {
    WebSocketFrameDecoder decoder(1024 * 1024);
    // A 4 MiB frame whose first 64 KiB arrived: refused before any of it is kept...
    decoder.append(frame(0x81, QByteArray(4 * 1024 * 1024, 'x')).left(64 * 1024));
    // The call to next() is what the test relies on to bring out the refusal: the header announces
    // 4194304 bytes against a cap of 1048576, although only 65536 bytes have been appended.
    EXPECT_FALSE(decoder.next());
    EXPECT_EQ(decoder.failureCode(), CloseTooBig);
    EXPECT_EQ(decoder.pendingBytes(), 0);
    // ...and nothing that comes after it is kept either.
    decoder.append(QByteArray(1024 * 1024, 'x'));
    EXPECT_FALSE(decoder.next());
    EXPECT_EQ(decoder.pendingBytes(), 0);
}

TEST(WebSocketEncoderTest, MasksEveryLengthForm) {
    // A fixed key makes the output predictable. The array below spells it out highest byte first,
    // which is the order the encoder has to write it in.
    const quint32 key = 0xA1B2C3D4;
    const char mask[4] = {char(0xA1), char(0xB2), char(0xC3), char(0xD4)};
    struct Form {
        qsizetype size;
        int lengthByte; // the 7-bit length field
        // Two fixed bytes, the extended length of 0, 2 or 8 bytes, and four bytes of mask: 6, 8 or
        // 14.
        qsizetype header;
    };
    for (const Form form : {Form{0, 0, 6}, Form{125, 125, 6}, Form{126, 126, 8},
                            Form{65535, 126, 8}, Form{65536, 127, 14}}) {
        SCOPED_TRACE(form.size);
        QByteArray payload(form.size, Qt::Uninitialized);
        // Multiples of 7 repeat only after 256 bytes, so a shifted or dropped byte shows. From the
        // second size on the result is not valid UTF-8 although the opcode is Text, so the encoder
        // has to pass the bytes on unchecked.
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 7);
        const QByteArray out = encodeClientFrame(Opcode::Text, payload, key);
        // Ends the test on a wrong size, because the checks below read at fixed offsets.
        ASSERT_EQ(out.size(), form.header + form.size);
        EXPECT_EQ(quint8(out[0]), 0x81);                   // final text frame, no reserved bits
        EXPECT_EQ(quint8(out[1]), 0x80 | form.lengthByte); // masked
        quint64 length = form.lengthByte;
        if (form.lengthByte == 126) length = (quint8(out[2]) << 8) | quint8(out[3]);
        if (form.lengthByte == 127) {
            // 127 only announces the eight-byte form and is not part of the value, so the sum
            // starts again from zero.
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | quint8(out[i]);
        }
        EXPECT_EQ(length, quint64(form.size));
        // The mask is the last part of the header in each form, hence the offset counted back from
        // the payload.
        EXPECT_EQ(out.mid(form.header - 4, 4), QByteArray(mask, 4));
        QByteArray unmasked = out.mid(form.header);
        // XOR undoes itself, so applying the mask again restores the payload. The mask index
        // counts from the start of the payload, not of the frame.
        for (qsizetype i = 0; i < unmasked.size(); ++i)
            unmasked[i] = char(unmasked[i] ^ mask[i % 4]);
        EXPECT_EQ(unmasked, payload);
    }
    // A close reason is cut to fit a control frame, between characters.
    const QByteArray reason = QByteArray(122, 'r') + "\xC3\xA9";
    // A control frame holds 125 bytes, and the code takes 2, leaving 123 for the reason. After 122
    // letters only one byte is free, and the last character needs two, so it is dropped whole.
    EXPECT_EQ(closePayload(1000, reason), closeBody(1000, QByteArray(122, 'r')));
}

// ---------------------------------------------------------------------------------------------
// The upgrade

TEST(WebSocketHandshakeTest, RequestCarriesTheUpgradeAndOnlySafeExtraHeaders) {
    const QByteArray key = WebSocketHandshake::newKey();
    // The protocol asks for a key of 16 bytes, sent as base64; a new one is needed for each
    // connection.
    EXPECT_EQ(QByteArray::fromBase64(key).size(), 16);
    EXPECT_NE(WebSocketHandshake::newKey(), key);

    // Of the three extra headers only foo may appear. A line break inside a value would start a
    // header of its own, and a space is not allowed in a name, so the other two are left out
    // entirely.
    const QByteArray request = WebSocketHandshake::request(
        QUrl(QStringLiteral("ws://127.0.0.1:1233/socket.io/?EIO=3&transport=websocket")), key,
        {{"foo", "bar"}, {"X-Injected", "a\r\nEvil: 1"}, {"Bad Name", "x"}});
    EXPECT_TRUE(request.startsWith("GET /socket.io/?EIO=3&transport=websocket HTTP/1.1\r\n"))
        << request.toStdString();
    EXPECT_TRUE(request.endsWith("\r\n\r\n"));
    // Searched with a line break on both sides, so that only a complete header line counts as a
    // match.
    for (const QByteArray &line :
         {QByteArray("Host: 127.0.0.1:1233"), QByteArray("Upgrade: websocket"),
          QByteArray("Connection: Upgrade"), "Sec-WebSocket-Key: " + key,
          QByteArray("Sec-WebSocket-Version: 13"), QByteArray("foo: bar")})
        EXPECT_TRUE(request.contains("\r\n" + line + "\r\n")) << line.toStdString();
    EXPECT_FALSE(request.contains("Evil"));
    EXPECT_FALSE(request.contains("Bad Name"));
    // The empty line ends the request; a second one earlier would cut the headers short.
    EXPECT_EQ(request.count("\r\n\r\n"), 1);

    // The scheme's own port is left out of Host; an IPv6 address is bracketed.
    EXPECT_TRUE(WebSocketHandshake::request(QUrl(QStringLiteral("wss://relavo.example:443")), key)
                    .startsWith("GET / HTTP/1.1\r\nHost: relavo.example\r\n"));
    // 8080 is not the default port of ws, which is 80, so it stays behind the address.
    EXPECT_TRUE(WebSocketHandshake::request(QUrl(QStringLiteral("ws://[::1]:8080/x")), key)
                    .contains("\r\nHost: [::1]:8080\r\n"));
}

struct AnswerCase {
    const char *name;
    QByteArray answer;
    bool accepted;
};

// The example key of the protocol's own text, and its accept value.
const QByteArray sampleKey = "dGhlIHNhbXBsZSBub25jZQ==";
const QByteArray sampleAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

// Each header in the argument brings its own line end, so the one added here forms the empty line
// that closes the answer.
QByteArray answer(const QByteArray &status, const QByteArray &headers) {
    return status + "\r\n" + headers + "\r\n";
}

// Has to stay below sampleAccept: objects at namespace scope are initialized in the order they are
// written, and this one copies its value.
const QByteArray goodHeaders = "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: " +
                               sampleAccept + "\r\n";

class WebSocketAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(WebSocketAnswerTest, IsAcceptedOnlyWhenItUpgradesWithTheRightKey) {
    const auto &c = GetParam();
    // A server may send its first frame together with the answer. The length must end at the empty
    // line, so that the frame's bytes remain for the decoder.
    const QByteArray received = c.answer + frame(0x81, "40");
    const qsizetype length = WebSocketHandshake::answerLength(received);
    ASSERT_EQ(length, c.answer.size());
    // One byte short, the answer is incomplete, and -1 tells the caller to go on reading.
    EXPECT_EQ(WebSocketHandshake::answerLength(received.left(length - 1)), -1);
    QString problem;
    EXPECT_EQ(WebSocketHandshake::verifyAnswer(QByteArrayView(received).first(length), sampleKey,
                                               &problem),
              c.accepted)
        << problem.toStdString();
    // A refusal has to give a reason, and an accepted answer must leave the text empty.
    EXPECT_EQ(problem.isEmpty(), c.accepted);
}

// Header names and the websocket and upgrade tokens are compared without regard to case, and
// Connection may list several tokens. Apart from Status403, each refused answer departs from a
// valid one in a single point, so a failing case points at the check concerned.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebSocketAnswerTest,
    testing::Values(
        AnswerCase{"Valid", answer("HTTP/1.1 101 Switching Protocols", goodHeaders), true},
        AnswerCase{"ValidInOtherCaseWithMoreTokens",
                   answer("HTTP/1.1 101 Switching Protocols",
                          "upgrade: WebSocket\r\nCONNECTION: keep-alive, Upgrade\r\n"
                          "sec-websocket-accept:" +
                              sampleAccept + "\r\nServer: x\r\n"),
                   true},
        AnswerCase{"WrongAccept",
                   answer("HTTP/1.1 101 Switching Protocols",
                          "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: HSmrc0sMlYUkAGmm5OPpG2HaGWk=\r\n"),
                   false},
        AnswerCase{"NoAccept",
                   answer("HTTP/1.1 101 Switching Protocols",
                          "Upgrade: websocket\r\nConnection: Upgrade\r\n"),
                   false},
        AnswerCase{"NoUpgrade",
                   answer("HTTP/1.1 101 Switching Protocols",
                          "Connection: Upgrade\r\nSec-WebSocket-Accept: " + sampleAccept + "\r\n"),
                   false},
        AnswerCase{"UpgradeToSomethingElse",
                   answer("HTTP/1.1 101 Switching Protocols",
                          "Upgrade: h2c\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
                              sampleAccept + "\r\n"),
                   false},
        AnswerCase{"ConnectionWithoutUpgrade",
                   answer("HTTP/1.1 101 Switching Protocols",
                          "Upgrade: websocket\r\nConnection: keep-alive\r\n"
                          "Sec-WebSocket-Accept: " +
                              sampleAccept + "\r\n"),
                   false},
        AnswerCase{"Status200", answer("HTTP/1.1 200 OK", goodHeaders), false},
        AnswerCase{"Status403", answer("HTTP/1.1 403 Forbidden", "Content-Length: 0\r\n"), false},
        AnswerCase{"NotHttp", answer("SSH-2.0-OpenSSH_9.2", goodHeaders), false},
        AnswerCase{"ExtensionNobodyAskedFor",
                   answer("HTTP/1.1 101 Switching Protocols",
                          goodHeaders + "Sec-WebSocket-Extensions: permessage-deflate\r\n"),
                   false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WebSocketHandshakeTest, AcceptIsTheProtocolsDigestOfTheKey) {
    // The accept value is the base64 form of a SHA-1 digest over the key's text, not its decoded
    // bytes, followed by the protocol's fixed GUID. Checked apart from the header parsing, so a
    // wrong digest can be told from a wrong parse.
    EXPECT_EQ(WebSocketHandshake::acceptFor(sampleKey), sampleAccept);
}
} // namespace
