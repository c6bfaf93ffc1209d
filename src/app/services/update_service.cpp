#include "services/update_service.h"

// Placeholder until the request pipeline exists: no update is ever offered.
QCoro::Task<APIDataResponse> UpdateService::checkAppUpdates() { co_return APIDataResponse{}; }
