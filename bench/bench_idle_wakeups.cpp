// Wake-ups of the built program left alone, as a user's copy runs it (its own process, its own
// home, the X display it is given), counted from /proc as context switches of all its threads
// over 30 s, beside a bare Qt window (bare_qt_idle) on the same display: once on the sign-in
// pages, once signed in with the stand-in service on the ports the program is built for.
// Run it under a virtual X display (make bench does).
#include "bench_common.h"
#include "bench_signed_in.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {
constexpr int windowSeconds = 30;

// Starts a program in a home (a fresh one unless given), lets it settle, and counts its
// wake-ups over the window.
qint64 idleWakeups(const QString &program, int settleSeconds, const QString &homePath = {}) {
    QTemporaryDir freshHome;
    const QString home = homePath.isEmpty() ? freshHome.path() : homePath;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {});
    if (!process.waitForStarted(10000)) return -1;
    QThread::sleep(settleSeconds);
    const qint64 wakeups =
        bench::wakeupsOver(process.processId(), windowSeconds, [] { QThread::sleep(1); });
    if (process.state() != QProcess::Running) return -1;
    process.kill();
    process.waitForFinished(10000);
    return wakeups;
}
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    bench::useHome(home.path());
    QApplication app(argc, argv);
    const qint64 bare =
        idleWakeups(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_idle"), 3);
    // The splash waits four seconds, then the sign-in page slides in.
    const qint64 signIn = idleWakeups(QStringLiteral(RELAVO_PROGRAM), 8);
    std::printf("wake-ups per %d s, idle (the bare figure is a shown Qt window)\n", windowSeconds);
    bench::compare("sign-in pages (visible typing lines)", double(signIn), double(bare), "");

    // Signed in, with the stand-in service on the ports the program is built for.
    QProcess service;
    if (!bench::startService(service, home.path() + QStringLiteral("/service"))) {
        std::printf("signed in: skipped, the service could not start\n");
        return 0;
    }
    const bool stored = bench::storeSignedInSession(QStringLiteral("idle@relavo.test"));
    const qint64 signedIn =
        stored ? idleWakeups(QStringLiteral(RELAVO_PROGRAM), 10, home.path()) : -1;
    service.kill();
    service.waitForFinished(5000);
    bench::compare("signed in, main frame (Engine.IO ping)", double(signedIn), double(bare), "");
    return 0;
}
