/*
 * Keeps one process-wide settings object, filled with the build's values on first use; current()
 * lends it out and install() overwrites it.
 */
#include "core/build_settings.h"

#include "build_settings_values.h"

namespace {
BuildSettings &storage() {
    static BuildSettings settings = BuildSettings::defaults();
    return settings;
}
} // namespace

BuildSettings BuildSettings::defaults() {
    // Matched by position to the struct's leading members, all strings, so a swapped pair would
    // still compile.
    return BuildSettings{
        QStringLiteral(RELAVO_REST_BASE_URL),        QStringLiteral(RELAVO_SOCKET_URL),
        QStringLiteral(RELAVO_SERVICE_ACCESS_TOKEN), QStringLiteral(RELAVO_CLIENT_TOKEN),
        QStringLiteral(RELAVO_ENCRYPTION_KEY),       QStringLiteral(RELAVO_WEBSITE_URL),
        QStringLiteral(RELAVO_STATUS_URL),           QStringLiteral(RELAVO_PRODUCT_VERSION),
        QStringLiteral(RELAVO_TRUSTED_CA_FILE),
    };
}

const BuildSettings &BuildSettings::current() {
    return storage();
}

void BuildSettings::install(const BuildSettings &settings) {
    // Assigned in place, so references taken from current() earlier see the new values.
    storage() = settings;
}
