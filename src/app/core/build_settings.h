#pragma once

#include <QString>

// The values the build was configured with (service addresses, tokens, the key for stored
// values). Tests may replace them in-process; the product never reads them from anywhere else.
struct BuildSettings {
    QString restBaseUrl;
    QString socketUrl;
    QString serviceAccessToken;
    QString clientToken;
    QString encryptionKey;
    QString websiteUrl;
    QString statusUrl;
    QString productVersion;
    // Certificate authorities trusted for the service besides the system's (PEM); empty: none.
    QString trustedCaFile;

    static const BuildSettings &current();

    // Test-only: replaces the values for the rest of the process.
    static void overrideForTests(const BuildSettings &settings);
    static BuildSettings defaults();
};
