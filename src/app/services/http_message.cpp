/*
 * Builds the bytes of an HTTP/1.1 request and reads the answer piece by piece through a small
 * state machine. feed() appends new bytes to m_pending and lets the current phase take what it
 * can, so neither a split nor a merged delivery changes the result. readFields() picks the phase
 * and framing that follow from the answer's fields. An answer ends through done() or refuse(), and
 * both move the phase to Finished. A body that runs until the connection closes is completed by
 * endOfStream(), which the owner has to call when the stream ends.
 */
#include "services/http_message.h"

namespace HttpMessage {
namespace {

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// The comma-separated tokens of a field value, trimmed and in lower case.
QList<QByteArray> tokensOf(const QByteArray &value) {
    QList<QByteArray> tokens = value.toLower().split(',');
    for (QByteArray &token : tokens)
        token = token.trimmed();
    return tokens;
}

// A chunk's size line is short; a longer one is not HTTP.
constexpr qsizetype maxChunkLineBytes = 1024;

} // namespace

// "X-Id" passes as a name, while "X Id" fails on its space. An empty value passes, and bytes
// outside ASCII are let through in values but not in names.
bool fieldFits(QByteArrayView name, QByteArrayView value) {
    if (name.isEmpty()) return false;
    for (const char c : name)
        if (!isTokenChar(c)) return false;
    for (const char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// Method, target, host and fields are copied in unchecked, so a line break in one of them would
// change the request's structure; the caller has to rule that out first.
QByteArray request(QByteArrayView method, QByteArrayView target, QByteArrayView host,
                   const Fields &fields, const std::optional<QByteArray> &body) {
    QByteArray text;
    text.reserve(512 + (body ? body->size() : 0));
    text.append(method).append(' ').append(target).append(" HTTP/1.1\r\nHost: ").append(host);
    text.append("\r\n");
    for (const auto &[name, value] : fields)
        text.append(name).append(": ").append(value).append("\r\n");
    // The test is for a body being present, not for its size: an empty one still writes
    // "Content-Length: 0", while std::nullopt writes no length at all.
    if (body)
        text.append("Content-Length: ").append(QByteArray::number(body->size())).append("\r\n");
    text.append("\r\n");
    if (body) text.append(*body);
    return text;
}

AnswerReader::State AnswerReader::feed(QByteArrayView bytes) {
    if (m_state != State::Reading) return m_state;
    m_pending.append(bytes);
    // One call may pass through several phases, since a single read can hold the fields and the
    // whole body. A phase that lacks bytes returns while still Reading and leaves its partial
    // input in m_pending for the next call.
    while (m_state == State::Reading) {
        switch (m_phase) {
        case Phase::Fields: {
            const qsizetype end = lineEnd("\r\n\r\n", maxFieldBytes, "the answer's fields");
            if (end < 0) return m_state;
            const QByteArray section = m_pending.first(end);
            m_pending.remove(0, end + 4);
            // The outcome is read from m_state and m_phase. After an interim answer both are
            // unchanged, so the loop looks for the next field section in the bytes left over.
            readFields(section);
            break;
        }
        case Phase::Body:
            if (m_framing == Framing::Length) {
                const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_pending.size()));
                if (!addBody(QByteArrayView(m_pending).first(take))) return m_state;
                m_pending.remove(0, take);
                m_remaining -= take;
                return m_remaining == 0 ? done() : m_state;
            }
            // No length is known here, so everything pending belongs to the body and only
            // endOfStream() can complete it.
            if (addBody(m_pending)) m_pending.clear();
            return m_state;
        case Phase::ChunkSize: {
            const qsizetype end = lineEnd("\r\n", maxChunkLineBytes, "a chunk's size line");
            if (end < 0) return m_state;
            QByteArray line = m_pending.first(end);
            m_pending.remove(0, end + 2);
            // A chunk extension is dropped: "1a;name=x" leaves "1a", which is 26 bytes in
            // hexadecimal.
            const qsizetype extension = line.indexOf(';');
            if (extension >= 0) line.truncate(extension);
            bool ok = false;
            const qint64 size = line.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) return refuse(QStringLiteral("a chunk's size is not a number"));
            if (size == 0) {
                m_phase = Phase::Trailer;
                break;
            }
            // Checked before any of the chunk is stored, which is why ChunkData appends without
            // addBody(). With a cap of 100 and 60 bytes held, a chunk of 40 passes and one of 41
            // is refused. Subtracting rather than adding keeps a huge announced size from
            // overflowing.
            if (size > m_maxBodyBytes - m_body.size()) return refuseTooLarge();
            m_remaining = size;
            m_phase = Phase::ChunkData;
            break;
        }
        case Phase::ChunkData: {
            const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_pending.size()));
            m_body.append(QByteArrayView(m_pending).first(take));
            m_pending.remove(0, take);
            m_remaining -= take;
            if (m_remaining > 0) return m_state;
            m_phase = Phase::ChunkEnd;
            break;
        }
        case Phase::ChunkEnd:
            // The line break after the data may itself arrive split, so nothing is judged until
            // both bytes are there.
            if (m_pending.size() < 2) return m_state;
            if (!m_pending.startsWith("\r\n"))
                return refuse(QStringLiteral("a chunk runs past its size"));
            m_pending.remove(0, 2);
            m_phase = Phase::ChunkSize;
            break;
        case Phase::Trailer: {
            const qsizetype end = lineEnd("\r\n", maxFieldBytes, "the answer's trailer");
            if (end < 0) return m_state;
            m_pending.remove(0, end + 2);
            // Trailer fields are passed over; an empty line ends the answer.
            if (end == 0) return done();
            break;
        }
        case Phase::Finished:
            return m_state;
        }
    }
    return m_state;
}

AnswerReader::State AnswerReader::endOfStream() {
    if (m_state != State::Reading) return m_state;
    // The phase has to be Body: a connection that closes within the fields also finds m_framing at
    // UntilClose, its initial value.
    if (m_phase == Phase::Body && m_framing == Framing::UntilClose) return done();
    return refuse(hasStatus() ? QStringLiteral("the connection closed in the middle of the answer")
                              : QStringLiteral("the connection closed before the answer"));
}

qsizetype AnswerReader::lineEnd(QByteArrayView ending, qsizetype maxBytes, const char *what) {
    // Bytes that arrive a few at a time are searched once, not again with every piece.
    const qsizetype end = m_pending.indexOf(ending, m_scanned);
    // The last bytes may be the start of an ending cut in two, so they are searched again. With
    // 100 bytes pending and a four-byte ending, the next search starts at 97. A find resets this
    // to 0 because the caller then removes the bytes from the front.
    m_scanned = end < 0 ? qMax<qsizetype>(0, m_pending.size() - ending.size() + 1) : 0;
    if (end > maxBytes || (end < 0 && m_pending.size() > maxBytes)) {
        refuse(QStringLiteral("%1 longer than %2 bytes").arg(QLatin1String(what)).arg(maxBytes));
        return -1;
    }
    return end;
}

bool AnswerReader::readFields(QByteArrayView section) {
    QList<QByteArray> lines = section.toByteArray().split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r')) line.chop(1);

    const QByteArray &statusLine = lines.first();
    bool statusOk = false;
    // In "HTTP/1.1 200 OK" the minor version is at index 7, the space at 8 and the status at 9 to
    // 11. On a shorter line mid() gives fewer bytes or none, and the size test below comes before
    // index 8 is read.
    const int status = statusLine.mid(9, 3).toInt(&statusOk);
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
        !statusOk || status < 100 || status > 599) {
        refuse(QStringLiteral("the answer is not HTTP"));
        return false;
    }

    std::optional<qint64> length;
    bool chunked = false;
    bool otherCoding = false;
    // HTTP/1.0 closes after an answer unless told otherwise, later minor versions stay open; a
    // Connection field below can override either.
    bool keepAlive = statusLine[7] != '0';
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // The name check also refuses a space before the colon and a folded line that begins with
        // one.
        if (colon <= 0 || !fieldFits(line.first(colon), {})) {
            refuse(QStringLiteral("a field of the answer has no name"));
            return false;
        }
        const QByteArray name = line.first(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 announced = value.toLongLong(&ok);
            // A repeated length is accepted when it agrees: 5 and 5 pass, 5 and 6 are refused.
            if (!ok || announced < 0 || (length && *length != announced)) {
                refuse(QStringLiteral("the answer's length is not a number"));
                return false;
            }
            length = announced;
        } else if (name == "transfer-encoding") {
            const QList<QByteArray> codings = tokensOf(value);
            // Only the last coding decides the framing: "gzip, chunked" is read as chunks, "gzip"
            // alone runs to the end of the connection. split() returns at least one element, so
            // last() is valid even for an empty value.
            chunked = codings.last() == "chunked";
            otherCoding = !chunked;
        } else if (name == "connection") {
            const QList<QByteArray> options = tokensOf(value);
            if (options.contains("close"))
                keepAlive = false;
            else if (options.contains("keep-alive"))
                keepAlive = true;
        }
    }

    if (status < 200) {
        // An interim answer; the final one follows.
        if (status == 101) {
            refuse(QStringLiteral("the service switched protocols"));
            return false;
        }
        return true;
    }
    m_status = status;
    m_keepAlive = keepAlive;
    // These two statuses never have a body, so a Content-Length beside them must not make the
    // reader wait for one.
    if (status == 204 || status == 304) {
        done();
        return false;
    }
    if (chunked) {
        // A length beside the chunks is a sign of a confused or hostile relay.
        if (length) m_keepAlive = false;
        m_phase = Phase::ChunkSize;
        return true;
    }
    if (length && !otherCoding) {
        if (*length > m_maxBodyBytes) {
            refuseTooLarge();
            return false;
        }
        m_framing = Framing::Length;
        m_remaining = *length;
        m_phase = Phase::Body;
        if (m_remaining == 0) done();
        return true;
    }
    // With the close of the connection as the only end mark, the connection cannot be used again,
    // whatever its Connection field said.
    m_framing = Framing::UntilClose;
    m_keepAlive = false;
    m_phase = Phase::Body;
    return true;
}

bool AnswerReader::addBody(QByteArrayView bytes) {
    if (bytes.size() > m_maxBodyBytes - m_body.size()) {
        refuseTooLarge();
        return false;
    }
    m_body.append(bytes);
    return true;
}

AnswerReader::State AnswerReader::refuse(const QString &why) {
    m_problem = why;
    m_state = State::Refused;
    m_phase = Phase::Finished;
    return m_state;
}

AnswerReader::State AnswerReader::refuseTooLarge() {
    m_tooLarge = true;
    return refuse(QStringLiteral("the answer is larger than %1 bytes").arg(m_maxBodyBytes));
}

// Leaves m_pending as it is, so that unread() can report bytes that arrived behind the answer.
AnswerReader::State AnswerReader::done() {
    m_state = State::Done;
    m_phase = Phase::Finished;
    return m_state;
}

} // namespace HttpMessage
