#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The two halves of an HTTP/1.1 exchange as bytes: the request the client writes, and the reading
// of the answer as it arrives. Pure, so that every answer a server might give is checked without
// one.
namespace HttpMessage {

using Fields = QList<std::pair<QByteArray, QByteArray>>;

// False for a field name or value that could end the line or the header early (a line break, a
// NUL) or a name that is not a token.
bool fieldFits(QByteArrayView name, QByteArrayView value);

// The request: its line, Host, the given fields (which must fit), then Content-Length whenever a
// body goes with it.
QByteArray request(QByteArrayView method, QByteArrayView target, QByteArrayView host,
                   const Fields &fields, const std::optional<QByteArray> &body);

// Reads one answer as its bytes arrive: the status line and fields (interim 1xx answers are
// passed over), then the body, framed by Content-Length, by chunks, or by the end of the
// connection. A body larger than the cap is refused as soon as it is announced or shows.
class AnswerReader {
  public:
    enum class State {
        Reading,
        Done,
        // Not HTTP, or larger than the cap (tooLarge()); problem() says which.
        Refused,
    };

    // A field section longer than this is refused: a real one is a few hundred bytes.
    static constexpr qsizetype maxFieldBytes = 64 * 1024;

    explicit AnswerReader(qint64 maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

    // Takes the next bytes off the connection. Bytes after a complete answer are not read.
    State feed(QByteArrayView bytes);
    // The connection ended: a body that runs to the end is complete; anything else is cut off.
    State endOfStream();

    State state() const { return m_state; }
    // True once the final status line and fields have been read.
    bool hasStatus() const { return m_phase > Phase::Fields; }
    int status() const { return m_status; }
    // Whether the connection may carry another request once this answer is done.
    bool keepAlive() const { return m_keepAlive; }
    bool tooLarge() const { return m_tooLarge; }
    QString problem() const { return m_problem; }
    // Bytes that came after the answer; a connection holding any cannot carry another one.
    qsizetype unread() const { return m_pending.size(); }
    QByteArray takeBody() { return std::exchange(m_body, {}); }

  private:
    enum class Phase { Fields, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Finished };
    enum class Framing { Length, Chunked, UntilClose };

    // Where `ending` first shows in what is pending; -1 while it does not, and -1 with the answer
    // refused once `what` ("the answer's fields") runs past maxBytes.
    qsizetype lineEnd(QByteArrayView ending, qsizetype maxBytes, const char *what);
    bool readFields(QByteArrayView section);
    bool addBody(QByteArrayView bytes);
    State refuse(const QString &why);
    State refuseTooLarge();
    State done();

    qint64 m_maxBodyBytes;
    State m_state = State::Reading;
    Phase m_phase = Phase::Fields;
    Framing m_framing = Framing::UntilClose;
    QByteArray m_pending;
    qsizetype m_scanned = 0;
    QByteArray m_body;
    qint64 m_remaining = 0;
    int m_status = 0;
    bool m_keepAlive = false;
    bool m_tooLarge = false;
    QString m_problem;
};

} // namespace HttpMessage
