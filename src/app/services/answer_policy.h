#pragma once

#include "services/request_pipeline.h"
#include "services/request_transport.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <functional>

// What the service's answer to an operation means, and what the user sees of it: the checks
// before anything is sent, the three status classes (200, 401, any other), the envelope, and the
// catch-all that reports a fault and shows "Something went wrong". Each step fills in the
// operation's Delivery.
namespace AnswerPolicy {

using RequestPipeline::Delivery;
using RequestPipeline::Operation;

// Whether the operation goes out at all: not while the platform reports no connection ("No
// Internet" when the operation asks for it), nor while it needs a stored access token and there
// is none.
bool maySend(const Operation &operation);

// An answer with any HTTP status. The operation and the delivery belong to the caller, which
// waits for the result.
QCoro::Task<> takeAnswer(const Operation &operation, RequestTransport::Answer answer,
                         Delivery &delivery);

// No answer came; `where` names the request in the fault report.
void takeNoAnswer(const Operation &operation, const RequestTransport::Answer &answer,
                  Delivery &delivery, const QString &where);

// A step of the operation failed: building its request, reading the answer, or its own onOk.
void takeFault(const Operation &operation, Delivery &delivery, const QString &message,
               const QString &where);
void takeUnknownFault(const Operation &operation, const Delivery &delivery, const QString &where);

// Statuses that say "not now" rather than "no".
bool isPassingTrouble(int status);

// The platform's answer to "is there a connection?"; without one every request is tried.
void setConnectivityCheck(std::function<bool()> hasConnection);

} // namespace AnswerPolicy
