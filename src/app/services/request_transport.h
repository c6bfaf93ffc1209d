#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

// Sending one request to the service and reading its answer, over the connections HttpClient
// keeps open. TLS verifies against the default configuration, which TrustedCertificates extends.
// What an answer means is not its business: every HTTP status is an answer.
namespace RequestTransport {

enum class HeaderSet {
    // Outside a session: "CustomToken" and the service token as query "token".
    Anonymous,
    // Inside a session: "AuthToken" of the in-memory session and "DeviceToken".
    Session,
    // The session set plus "PasswordToken", the password the user typed.
    SessionWithPassword,
    // The version check: "CustomToken", "DeviceToken" and the query "token".
    UpdateCheck,
};

// The header values of the session and of this PC; the header set decides which are sent. The
// build's own tokens come from its settings.
struct HeaderValues {
    QString accessToken;
    QString deviceString;
    QString password;
};

struct Outgoing {
    QByteArray method;
    // Below the REST base address, e.g. "/Clip/Select/List".
    QString path;
    // Values as plain text; each is percent-encoded as a query component.
    QList<std::pair<QString, QString>> query;
    std::optional<QByteArray> body;
    HeaderSet headers = HeaderSet::Session;
    HeaderValues values;
};

// The service's answer, or why there is none.
struct Answer {
    bool answered = false;
    // The HTTP status; 0 without an answer.
    int status = 0;
    // Empty for a 401: a refused session is known from the status alone.
    QByteArray body;

    // Without an answer: what failed, fit for fault reports (it never names the address, whose
    // query carries the service token, e-mail addresses and search texts).
    QString failure;
    // The service's certificate did not verify: nothing was sent.
    bool certificateRefused = false;
    // The request may have been written whole before the answer was lost (a time-out, a
    // connection closed while waiting, an answer too large to read): the service may have acted
    // on it.
    bool mayHaveArrived = false;
};

// Sends the request once and waits for its answer; never throws.
QCoro::Task<Answer> send(Outgoing request);

// How long an exchange may go without data before it is given up.
std::chrono::milliseconds transferTimeout();
int requestsInFlight();
// True once the application object is going: nothing is sent any more, and nobody is left to
// tell of what was.
bool isClosing();

} // namespace RequestTransport
