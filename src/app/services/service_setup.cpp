#include "services/service_setup.h"

#include "core/task_helpers.h"
#include "services/exception_sending_service.h"
#include "services/request_pipeline.h"

void ServiceSetup::install(std::function<QWidget *()> splashScreenFactory) {
    Failure::setHandler([](const QString &operation, const QString &error) {
        ExceptionSendingService::reportFault(operation, error, operation);
    });
    RequestPipeline::setSplashScreenFactory(std::move(splashScreenFactory));
}
