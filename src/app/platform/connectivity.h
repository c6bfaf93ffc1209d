#pragma once

#include <optional>

// Whether the platform reports a network connection. One application-wide query object is
// created on first use and kept for the rest of the run. Only a positive "disconnected" counts as
// no connection: without a backend, or while the platform does not know, requests are tried.
namespace Connectivity {
bool hasConnection();

// Each system's half: true only when the platform positively reports no connection.
bool platformReportsDisconnected();

// Test-only: reports the given state instead of asking the platform; nullopt asks it again.
void overrideForTests(std::optional<bool> connected);
} // namespace Connectivity
