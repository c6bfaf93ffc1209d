/*
 * Routes each reported failure to a fault report and then to the notice its caller chose, after
 * extending the trusted authorities when the build names a file.
 */
#include "services/service_setup.h"

#include "core/build_settings.h"
#include "core/task_helpers.h"
#include "services/exception_sending_service.h"
#include "services/trusted_certificates.h"
#include "utils/alerts.h"

void ServiceSetup::install() {
    // The result of add is dropped: an unreadable file leaves the default authorities unchanged
    // and start-up continues.
    if (const QString authorities = BuildSettings::current().trustedCaFile; !authorities.isEmpty())
        TrustedCertificates::add(authorities);
    Failure::setHandler([](const QString &operation, const QString &error, Failure::Notice notice) {
        ExceptionSendingService::report(operation, error, operation);
        switch (notice) {
        case Failure::Notice::None:
            break;
        case Failure::Notice::DefaultAlert:
            Utils::showDefaultAlert();
            break;
        case Failure::Notice::ErrorText:
            Utils::showDefaultAlert(error);
            break;
        }
    });
}
