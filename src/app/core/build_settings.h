#pragma once

#include <QString>

#include <chrono>

// The settings the services run with: the values the build was configured with (service
// addresses, tokens, the key for stored values) and the product's timings and limits. A process
// runs with the build's values unless whoever starts it installs others before the first request
// (the tests point it at their stand-in service and shorten the waits); the product never reads
// them from anywhere else.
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

    // An exchange with the service that goes this long without data is given up.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(30)};
    // No answer of the service comes near this (the largest is a page holding a clip at the
    // service's 16 MB upload limit, with its JSON escapes); a larger one is refused while it
    // arrives, before it fills the memory.
    qint64 maxAnswerBytes = 32LL * 1024 * 1024;
    // Reports of one fault go out at most once per window; a window of zero holds none back.
    std::chrono::milliseconds faultReportWindow{std::chrono::minutes(1)};
    // The first wait before a waiting copy is tried again; it doubles after each failed attempt.
    std::chrono::milliseconds outboxFirstRetry{std::chrono::seconds(2)};
    // The real-time channel's waits before it reconnects: the first, and the longest.
    std::chrono::milliseconds channelReconnectDelay{std::chrono::seconds(1)};
    std::chrono::milliseconds channelReconnectDelayMax{std::chrono::seconds(5)};

    static const BuildSettings &current();
    // Puts `settings` in force for the rest of the process.
    static void install(const BuildSettings &settings);
    // The build's values.
    static BuildSettings defaults();
};
