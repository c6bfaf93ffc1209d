/*
 * Builds the client's side of the WebSocket upgrade and judges the server's answer, working only
 * on byte arrays and never on a connection. newKey() makes the key that request() writes out,
 * answerLength() finds where the answer's header ends, and verifyAnswer() recomputes the expected
 * value from that key. Nothing is stored here, so the caller has to keep the key from the request
 * until the answer is checked.
 */
#include "realtime/web_socket_handshake.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace WebSocketHandshake {
namespace {
const QByteArray protocolGuid = QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");

// A CR or LF would end the header line early and let the rest pass as another header, so one of
// these bytes anywhere disqualifies the text.
bool fits(QByteArrayView text) {
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

bool refuse(QString *problem, const QString &why) {
    if (problem) *problem = why;
    return false;
}
} // namespace

QByteArray newKey() {
    // Four 32-bit words are 16 bytes, which become 24 base64 characters. Their byte order does not
    // matter because the content is random.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toBase64();
}

QByteArray acceptFor(QByteArrayView key) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The hash runs over the base64 text exactly as it was sent, not over the 16 bytes it decodes
    // to.
    hash.addData(key);
    hash.addData(protocolGuid);
    return hash.result().toBase64();
}

QByteArray request(const QUrl &url, QByteArrayView key, const Headers &extraHeaders) {
    const bool secure = url.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0;
    // A fresh URL that holds only host and port keeps a user name or password in the address out
    // of the Host header, and authority() puts the brackets back around an IPv6 host.
    QUrl authority;
    authority.setHost(url.host());
    // The port goes into Host only when it is not the scheme's own.
    const int port = url.port(secure ? 443 : 80);
    if (port != (secure ? 443 : 80)) authority.setPort(port);

    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toUtf8();

    QByteArray text;
    text += "GET " + target + " HTTP/1.1\r\n";
    text += "Host: " + authority.authority(QUrl::FullyEncoded).toUtf8() + "\r\n";
    text += "Upgrade: websocket\r\n";
    text += "Connection: Upgrade\r\n";
    text += "Sec-WebSocket-Key: " + key.toByteArray() + "\r\n";
    text += "Sec-WebSocket-Version: 13\r\n";
    for (const auto &[name, value] : extraHeaders) {
        // A colon or space is barred from the name only; values may hold both. A bad header is
        // skipped silently and the others are still sent.
        if (name.isEmpty() || name.contains(':') || name.contains(' ') || !fits(name) ||
            !fits(value))
            continue;
        text += name + ": " + value + "\r\n";
    }
    text += "\r\n";
    return text;
}

qsizetype answerLength(QByteArrayView received) {
    const qsizetype end = received.indexOf(QByteArrayView("\r\n\r\n"));
    // The 4 counts the blank line itself: for "HTTP/1.1 101 X" and its blank line, the match is at
    // 14 and the length is 18.
    return end < 0 ? -1 : end + 4;
}

bool verifyAnswer(QByteArrayView answer, QByteArrayView key, QString *problem) {
    // Splitting at LF leaves a CR at the end of each line, which the trimmed() calls below take
    // off.
    const QList<QByteArray> lines = answer.toByteArray().split('\n');
    const QByteArray status = lines.value(0).trimmed();
    // "HTTP/1.1 101 Switching Protocols": the version, the code, then any reason text.
    const QList<QByteArray> statusParts = status.split(' ');
    if (statusParts.size() < 2 || !statusParts[0].startsWith("HTTP/"))
        return refuse(problem, QStringLiteral("the server did not answer in HTTP"));
    if (statusParts[1] != "101")
        return refuse(problem, QStringLiteral("the server answered \"%1\" instead of upgrading")
                                   .arg(QString::fromLatin1(status.left(80))));

    QByteArray upgrade, accept, extensions;
    bool connectionUpgrade = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Skips the blank lines at the end, lines without a colon and lines with nothing before
        // it.
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "upgrade") {
            upgrade = value;
        } else if (name == "connection") {
            // Connection may list several tokens, as in "keep-alive, Upgrade"; one match in any
            // Connection line is enough.
            for (const QByteArray &token : value.split(','))
                if (token.trimmed().toLower() == "upgrade") connectionUpgrade = true;
        } else if (name == "sec-websocket-accept") {
            accept = value;
        } else if (name == "sec-websocket-extensions") {
            extensions += value;
        }
    }
    if (upgrade.toLower() != "websocket")
        return refuse(problem, QStringLiteral("the answer does not upgrade to websocket"));
    if (!connectionUpgrade)
        return refuse(problem, QStringLiteral("the answer's Connection header lacks upgrade"));
    // Compared with case, unlike the two checks above, because case carries meaning in base64.
    if (accept != acceptFor(key))
        return refuse(problem, QStringLiteral("the answer's Sec-WebSocket-Accept does not match"));
    if (!extensions.isEmpty())
        return refuse(problem, QStringLiteral("the server chose an extension nobody asked for"));
    return true;
}

} // namespace WebSocketHandshake
