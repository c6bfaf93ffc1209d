// Bytes as a server sends them after the upgrade, read by the WebSocket frame decoder: once fed
// whole and once in pieces whose sizes the input picks, which must give the same messages and the
// same verdict. The same bytes also go to the upgrade answer's reader.
#include "realtime/web_socket_frame.h"
#include "realtime/web_socket_handshake.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
struct Outcome {
    std::vector<WebSocketFrameDecoder::Message> messages;
    quint16 failureCode = 0;
};

bool same(const Outcome &a, const Outcome &b) {
    if (a.failureCode != b.failureCode || a.messages.size() != b.messages.size()) return false;
    for (size_t i = 0; i < a.messages.size(); ++i) {
        const auto &x = a.messages[i];
        const auto &y = b.messages[i];
        if (x.opcode != y.opcode || x.text != y.text || x.data != y.data ||
            x.closeCode != y.closeCode)
            return false;
    }
    return true;
}

// A small cap, so that the fuzzer reaches the refusal of large messages.
constexpr quint64 cap = 4096;

void drain(WebSocketFrameDecoder &decoder, Outcome &outcome) {
    while (auto message = decoder.next())
        outcome.messages.push_back(std::move(*message));
    outcome.failureCode = decoder.failureCode();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const qsizetype piece = data[0] % 17 + 1;

    Outcome whole;
    WebSocketFrameDecoder all(cap);
    all.append(bytes);
    drain(all, whole);

    Outcome pieces;
    WebSocketFrameDecoder split(cap);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        split.append(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        drain(split, pieces);
    }
    if (!same(whole, pieces)) std::abort();

    const qsizetype length = WebSocketHandshake::answerLength(bytes);
    if (length > 0)
        (void)WebSocketHandshake::verifyAnswer(bytes.first(length), "dGhlIHNhbXBsZSBub25jZQ==");
    return 0;
}
