#pragma once

#include "models/api_data_response.h"
#include "models/rv_exception.h"

#include <QString>
#include <QCoro/QCoroTask>

// Fault reports to the service's fault log.
class ExceptionSendingService {
  public:
    // Fills in who, when, where and which version, and sends the report. Callers fill the
    // method name, message and details and do not wait. Never shows anything: a report that
    // cannot be delivered is lost, and reporting never reports itself.
    static QCoro::Task<APIDataResponse> sendOccuredException(RVException exception);

    // Sends a fault report without waiting and shows nothing (faults the user cannot act on,
    // such as a faulty real-time event).
    static void report(const QString &operation, const QString &message,
                       const QString &details = {});
};
