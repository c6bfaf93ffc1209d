#include "platform/connectivity.h"

#include "core/logging.h"

#include <QNetworkInformation>

namespace {
// Loads the platform's backend once (the network list manager); QNetworkInformation keeps the
// one instance itself.
QNetworkInformation *query() {
    static QNetworkInformation *information = [] {
        if (!QNetworkInformation::loadDefaultBackend()) {
            qCInfo(lcNet) << "no connectivity backend; the connection is assumed to be up";
            return static_cast<QNetworkInformation *>(nullptr);
        }
        return QNetworkInformation::instance();
    }();
    return information;
}
} // namespace

bool Connectivity::platformReportsDisconnected() {
    const QNetworkInformation *information = query();
    return information &&
           information->reachability() == QNetworkInformation::Reachability::Disconnected;
}
