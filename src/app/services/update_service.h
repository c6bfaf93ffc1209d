#pragma once

#include "models/api_data_response.h"

#include <QCoro/QCoroTask>

// The version check at start.
class UpdateService {
public:
    // "Success" means a newer version exists; its content is the update record.
    static QCoro::Task<APIDataResponse> checkAppUpdates();
};
