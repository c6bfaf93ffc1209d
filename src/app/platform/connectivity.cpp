#include "platform/connectivity.h"

#include "core/logging.h"

#include <QNetworkInformation>

namespace {
std::optional<bool> &testOverride() {
    static std::optional<bool> value;
    return value;
}

// Loads the platform's backend once; QNetworkInformation keeps the one instance itself.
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

bool Connectivity::hasConnection() {
    if (testOverride()) return *testOverride();
    const QNetworkInformation *information = query();
    return !information ||
           information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void Connectivity::overrideForTests(std::optional<bool> connected) {
    testOverride() = connected;
}
