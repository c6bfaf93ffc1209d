#pragma once

#include "models/api_data_response.h"
#include "services/request_transport.h"
#include "services/session_access.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// The one shape every REST operation shares: connectivity check, address, header set, one
// request, the envelope, the three status classes (200, 401, any other) and the catch-all that
// reports a fault and shows "Something went wrong". An operation only describes how it differs.
// The pipeline puts the steps in order: RequestTransport sends the request and reads the answer,
// AnswerPolicy says what the answer means.
namespace RequestPipeline {

// Which headers a request carries (see RequestTransport::HeaderSet).
using HeaderSet = RequestTransport::HeaderSet;

enum class ConnectivityCheck {
    // Offline: "No Internet" and the empty response, nothing sent.
    AlertWhenOffline,
    // Offline: the empty response without a notice (fault reports).
    SilentWhenOffline,
    // Send whatever the platform reports.
    None,
};

// What an answer 401 (the session or a token refused) does. The body is never read.
enum class Unauthorized {
    // The operation's text, then the splash screen over the current screens.
    Splash,
    // "Unauthorized. Please Sign in again!", then the sign-out.
    SignOut,
    SignOutAndSplash,
    // A warning at once; the alert and the sign-out follow five seconds later, so that text an
    // editor still holds can be copied first.
    DelayedSignOut,
    // The operation's text only.
    AlertOnly,
    // Nothing at all.
    Silent,
};

// What an answer other than 200 and 401 does.
enum class OtherStatus {
    // Decode the envelope, show its message and return it.
    AlertMessage,
    // Read nothing, show nothing, return the empty response.
    Silent,
};

struct Request {
    QByteArray method;
    // Below the REST base address, e.g. "/Clip/Select/List".
    QString path;
    // Values as plain text; each is percent-encoded as a query component when sent.
    QList<std::pair<QString, QString>> query;
    // Sent as JSON text when present.
    std::optional<nlohmann::ordered_json> body;
};

inline const QString unauthorizedText = QStringLiteral("Unauthorized. Please Sign in again!");
inline const QString certificateRefusedText = QStringLiteral(
    "The service's certificate could not be verified, so nothing was sent. Check the date and "
    "time of this PC, or ask your administrator.");

struct Operation {
    // Names the operation in fault reports.
    QString name;
    HeaderSet headers = HeaderSet::Session;
    ConnectivityCheck connectivity = ConnectivityCheck::AlertWhenOffline;
    // Built after the connectivity check, inside the catch-all: reading a session field that is
    // not there is a fault, not a crash.
    std::function<Request()> request;
    // Sends nothing, and returns the empty response, while no access token is stored.
    bool requiresStoredToken = false;
    // The typed password of HeaderSet::SessionWithPassword.
    QString password;

    // Answer 200: show the message of a "Fail" envelope unless it is one of unshownMessages.
    bool failAlert = true;
    QStringList unshownMessages;
    // Runs after the fail alert with the decoded envelope; may throw like any other step.
    std::function<void(const APIDataResponse &)> onOk;

    Unauthorized unauthorized = Unauthorized::SignOut;
    QString unauthorizedAlert = unauthorizedText;
    OtherStatus otherStatus = OtherStatus::AlertMessage;

    // Fault reporting never reports itself.
    bool reportsFaults = true;
    // No answer (offline, refused, dropped, timed out) and an answer of passing trouble
    // (isPassingTrouble) show and report nothing: the caller keeps the request for later and
    // learns of it from Delivery.
    bool quietWhenUnreachable = false;
};

// An operation's result and whether the service answered at all.
struct Delivery {
    APIDataResponse response;
    bool reached = false;
    // The answer's HTTP status; 0 without an answer.
    int status = 0;
    // No readable answer came after the request may have been written whole (a time-out, a
    // connection closed while waiting, an answer too large to read): the service may have acted
    // on it.
    bool mayHaveArrived = false;
};

// Statuses that say "not now" rather than "no": a proxy's or the service's trouble, a time-out,
// too many requests. Quiet operations keep their request for later on these.
bool isPassingTrouble(int status);

// How long an exchange may go without data before it is given up.
std::chrono::milliseconds transferTimeoutNow();

// Runs the operation; never throws. The result is the envelope as decoded, or the empty response.
QCoro::Task<APIDataResponse> send(Operation operation);
QCoro::Task<Delivery> deliver(Operation operation);

// An operation whose request goes out before its answer is needed. The answer waits, unread,
// until the operation is taken with send() or deliver(), which then act on it as they would have
// on the spot; one dropped untaken is never acted on. The checks before sending (connection,
// stored token) are made when it goes out.
class SentAhead {
  public:
    SentAhead(SentAhead &&) = default;
    SentAhead &operator=(SentAhead &&) = default;
    ~SentAhead();

  private:
    friend SentAhead sendAhead(Operation operation);
    friend QCoro::Task<Delivery> deliver(SentAhead ahead);
    SentAhead() = default;

    Operation m_operation;
    // Names the request in fault reports.
    QString m_where;
    // Empty when nothing went out: the checks before sending said no, or building the request
    // failed (m_fault).
    std::optional<QCoro::Task<RequestTransport::Answer>> m_answer;
    // What failed while building the request; a null text for a failure that was no exception.
    std::optional<QString> m_fault;
    QElapsedTimer m_clock;
};
SentAhead sendAhead(Operation operation);
QCoro::Task<APIDataResponse> send(SentAhead ahead);
QCoro::Task<Delivery> deliver(SentAhead ahead);

// Called after every answer of the service (any HTTP status): the connection is back.
void setAnswerListener(std::function<void()> listener);

// Values of the in-memory session that addresses and bodies need. Throw when there is none.
qint64 sessionUserId();
QString sessionEmail();

// Ends the session; a fault in it goes through the failure pattern instead of the caller.
void startSignOut(SignOutCause cause = SignOutCause::Unauthorized);

// Where the pipeline says that the service refused the session; what follows is up to whoever
// owns the session.
class Refusals : public QObject {
    Q_OBJECT
  public:
    static Refusals &instance();

  signals:
    // An answer 401 to an operation that asks for `reaction`; `alert` is its 401 text.
    void unauthorized(RequestPipeline::Unauthorized reaction, const QString &alert);
};

// Whether the platform reports a connection, asked before operations that need one; the root
// hands in the platform's answer. Without one every request is tried.
void setConnectivityCheck(std::function<bool()> hasConnection);
int requestsInFlight();

} // namespace RequestPipeline
