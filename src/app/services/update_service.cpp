#include "services/update_service.h"

#include "services/request_pipeline.h"

using namespace RequestPipeline;

namespace {
// The release this client reports to the version check.
const QString releaseVersion = QStringLiteral("4.0.1");
} // namespace

QCoro::Task<APIDataResponse> UpdateService::checkAppUpdates() {
    Operation operation;
    operation.name = QStringLiteral("checkAppUpdates");
    operation.headers = HeaderSet::UpdateCheck;
    operation.request = [] {
        return Request{"GET",
                       QStringLiteral("/Version/Update"),
                       {{QStringLiteral("platform"), QStringLiteral("Desktop")},
                        {QStringLiteral("os"), QStringLiteral("Windows")},
                        {QStringLiteral("appVersion"), releaseVersion}},
                       std::nullopt};
    };
    // "Fail" only says that this is the latest version.
    operation.failAlert = false;
    operation.unauthorized = Unauthorized::Silent;
    operation.otherStatus = OtherStatus::Silent;
    return send(std::move(operation));
}
