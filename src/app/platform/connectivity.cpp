#include "platform/connectivity.h"

bool Connectivity::hasConnection() {
    return !platformReportsDisconnected();
}
