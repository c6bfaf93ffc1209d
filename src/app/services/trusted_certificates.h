#pragma once

#include <QString>

// Certificate authorities the service's certificate may chain to besides the system's: a
// company's own, or the one a test service was made with. Every TLS connection of the process
// (the REST requests and the real-time channel) verifies against them.
namespace TrustedCertificates {
// Adds the authorities in a PEM file; false (and a diagnostic line) when it holds none.
bool add(const QString &pemFile);
} // namespace TrustedCertificates
