#pragma once

#include "models/api_data_response.h"
#include "models/rv_exception.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>

// Fault reports to the service's fault log.
class ExceptionSendingService {
  public:
    // Fills in who, when, where and which version, and sends the report. Callers fill the
    // method name, message and details and do not wait. Never shows anything: a report that
    // cannot be delivered is lost, and reporting never reports itself.
    static QCoro::Task<APIDataResponse> sendOccuredException(RVException exception);

    // Sends a fault report without waiting and shows nothing (faults the user cannot act on,
    // such as a faulty real-time event). Reports of one kind (the same operation and message)
    // are sent at most once per throttle window: a burst of faulty events must not become a
    // burst of requests (the window is a build setting, one minute). When the window ends, one more
    // report of the kind says how many were held back.
    static void report(const QString &operation, const QString &message,
                       const QString &details = {});
};
