#include "core/logging.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "relavo.app")
Q_LOGGING_CATEGORY(lcDatabase, "relavo.db")
Q_LOGGING_CATEGORY(lcPlatform, "relavo.platform")
Q_LOGGING_CATEGORY(lcNet, "relavo.net")
Q_LOGGING_CATEGORY(lcSync, "relavo.sync")
Q_LOGGING_CATEGORY(lcUi, "relavo.ui")

namespace {
FILE *streamFor(QtMsgType type) {
    return type == QtDebugMsg || type == QtInfoMsg ? stdout : stderr;
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    static const char *const levels[] = {"debug", "warning", "critical", "fatal", "info"};
    const char *level = type >= 0 && type <= 4 ? levels[type] : "info";
    const char *category = context.category ? context.category : "default";
    // Warnings and worse go where a terminal, a service manager or a crash collector looks for
    // trouble; the ordinary progress lines stay on standard output.
    FILE *stream = streamFor(type);
    std::fprintf(stream, "%s %s: %s\n", category, level, qUtf8Printable(message));
    std::fflush(stream);
}
} // namespace

void Logging::installHandler() {
    qInstallMessageHandler(writeLine);
}
