#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The HTTP upgrade that opens a WebSocket connection: the request the client writes and the check
// of the server's answer. Pure, so that every answer a server might give is checked without one.
namespace WebSocketHandshake {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// An answer header longer than this is refused rather than buffered: a real upgrade answer is a
// few hundred bytes.
constexpr qsizetype maxAnswerBytes = 16 * 1024;

// A fresh Sec-WebSocket-Key: 16 random bytes from the system's generator, in base64.
QByteArray newKey();

// What the server has to answer for a key: base64(SHA-1(key + the protocol's GUID)).
QByteArray acceptFor(QByteArrayView key);

// The GET request for a ws:// or wss:// address, with the extra headers after the protocol's own.
// An extra header whose name or value could break the request (a line break, an empty name) is
// left out.
QByteArray request(const QUrl &url, QByteArrayView key, const Headers &extraHeaders = {});

// The length of the answer's header including its blank line, once `received` holds all of it;
// -1 while it is incomplete. What follows it is already the first frames.
qsizetype answerLength(QByteArrayView received);

// Checks a complete answer header (as measured by answerLength): status 101, "Upgrade: websocket",
// "upgrade" among the Connection tokens, the accept value for the key, and no extension the client
// did not ask for. On refusal, `problem` says why without quoting more of the answer than its
// status line.
bool verifyAnswer(QByteArrayView answer, QByteArrayView key, QString *problem = nullptr);

} // namespace WebSocketHandshake
