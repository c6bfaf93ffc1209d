/*
 * Reports the connection state: a set override wins without the platform being asked; otherwise
 * the platform's answer is negated.
 */
#include "platform/connectivity.h"

namespace {
std::optional<bool> &testOverride() {
    static std::optional<bool> value;
    return value;
}
} // namespace

bool Connectivity::hasConnection() {
    if (testOverride()) return *testOverride();
    return !platformReportsDisconnected();
}

void Connectivity::overrideForTests(std::optional<bool> connected) {
    testOverride() = connected;
}
