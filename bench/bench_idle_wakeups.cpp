// Wake-ups of the built program left alone on its sign-in pages, as a user's copy runs it (its
// own process, its own home, the X display it is given), counted from /proc as context
// switches of all its threads over 30 s, beside a bare Qt window (bare_qt_idle) on the same
// display. Run it under a virtual X display (make bench does).
#include "bench_common.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {
constexpr int windowSeconds = 30;

// Starts a program in a fresh home, lets it settle, and counts its wake-ups over the window.
qint64 idleWakeups(const QString &program, int settleSeconds) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       home.path() + QStringLiteral("/.local/share"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    if (!process.waitForStarted(10000)) return -1;
    QThread::sleep(settleSeconds);
    const qint64 start = bench::contextSwitches(process.processId());
    QThread::sleep(windowSeconds);
    const qint64 wakeups = bench::contextSwitches(process.processId()) - start;
    process.kill();
    process.waitForFinished(10000);
    return wakeups;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const qint64 bare =
        idleWakeups(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_idle"), 3);
    // The splash waits four seconds, then the sign-in page slides in.
    const qint64 signIn = idleWakeups(QStringLiteral(RELAVO_PROGRAM), 8);
    std::printf("wake-ups per %d s, idle (the bare figure is a shown Qt window)\n", windowSeconds);
    bench::compare("sign-in pages (visible typing lines)", double(signIn), double(bare), "");
    return 0;
}
