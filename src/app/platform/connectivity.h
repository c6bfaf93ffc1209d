#pragma once

// Whether the platform reports a network connection. One application-wide query object is
// created on first use and kept for the rest of the run. Only a positive "disconnected" counts as
// no connection: without a backend, or while the platform does not know, requests are tried.
namespace Connectivity {
bool hasConnection();

// Each system's half: true only when the platform positively reports no connection.
bool platformReportsDisconnected();

} // namespace Connectivity
