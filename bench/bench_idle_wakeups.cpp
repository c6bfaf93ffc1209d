// Wake-ups of the built program left alone, as a user's copy runs it (its own process, its own
// home, the X display it is given), counted from /proc as the times its threads slept and were
// woken over 30 s, beside a bare Qt window (bare_qt_idle) on the same display: once on the
// sign-in pages, once signed in with the stand-in service on the ports the program is built for.
// Preemptions (a thread set aside while it could still run) are printed beside them.
// Then the welcome panel's typing lines in this process, with each animation frame counted: a
// letter on the shared clock, or a line starting a new run.
// Run it under a virtual X display (make bench does).
#include "bench_common.h"
#include "bench_signed_in.h"

#include "screens/auth/screen_left_side_panel.h"
#include "utils/text_animator.h"
#include "widgets/caret_rest.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int windowSeconds = 30;

// Starts a program in a home (a fresh one unless given), lets it settle, and counts its
// wake-ups over the window.
bench::Wakeups idleWakeups(const QString &program, int settleSeconds,
                           const QString &homePath = {}) {
    QTemporaryDir freshHome;
    const QString home = homePath.isEmpty() ? freshHome.path() : homePath;
    QProcess process;
    process.setProcessEnvironment(bench::environmentWithHome(home));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {});
    if (!process.waitForStarted(10000)) return {-1, -1};
    QThread::sleep(settleSeconds);
    const bench::Wakeups wakeups =
        bench::wakeupsOver(process.processId(), windowSeconds, [] { QThread::sleep(1); });
    if (process.state() != QProcess::Running) return {-1, -1};
    process.kill();
    process.waitForFinished(10000);
    return wakeups;
}

void print(const char *what, const bench::Wakeups &ours, const bench::Wakeups &bare) {
    bench::compare(what, double(ours.woken), double(bare.woken), "");
    std::printf("%-46s %10lld        bare Qt %10lld\n", "  preempted meanwhile",
                static_cast<long long>(ours.preempted), static_cast<long long>(bare.preempted));
}

// The welcome panel typing in a shown window of this process, a field focused as on the sign-in
// page: wake-ups of this process per animation frame.
void wakeupsPerTypingFrame() {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new ScreenLeftSidePanel(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(panel);
    layout->addWidget(field);
    window.resize(770, 550);
    window.show();
    CaretRest caretRest;
    field->setFocus();
    // Shown, painted, typing, and the caret at rest: what is left is the typing.
    bench::spinUntil([&] { return caretRest.isResting(); }, CaretRest::restAfterMs + 5000);

    const auto runsStarted = [&] {
        int runs = 0;
        for (const TypingLabel *line : window.findChildren<TypingLabel *>())
            runs += line->runsStarted();
        return runs;
    };
    QSignalSpy letters(&TextAnimator::typingClock(), &QTimer::timeout);
    const int runsBefore = runsStarted();
    // One read before and one after, the window's own loop running in between.
    const qint64 pid = QCoreApplication::applicationPid();
    const QMap<QString, qint64> before = bench::contextSwitches(pid);
    QEventLoop loop;
    QTimer::singleShot(windowSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const bench::Wakeups wakeups = bench::wakeupsBetween(before, bench::contextSwitches(pid));
    const qint64 frames = letters.count() + (runsStarted() - runsBefore);
    std::printf("welcome panel in process, %d s: %lld animation frames, %lld wake-ups, %lld "
                "preempted\n",
                windowSeconds, static_cast<long long>(frames),
                static_cast<long long>(wakeups.woken), static_cast<long long>(wakeups.preempted));
    bench::compare("wake-ups per animation frame (goal <= 1)",
                   frames > 0 ? double(wakeups.woken) / double(frames) : 0.0, 1.0, "");
}
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    bench::useHome(home.path());
    QApplication app(argc, argv);
    const bench::Wakeups bare =
        idleWakeups(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_idle"), 3);
    // The splash waits four seconds, then the sign-in page slides in.
    const bench::Wakeups signIn = idleWakeups(QStringLiteral(RELAVO_PROGRAM), 8);
    std::printf("wake-ups per %d s, idle (the bare figure is a shown Qt window)\n", windowSeconds);
    print("sign-in pages (visible typing lines)", signIn, bare);
    wakeupsPerTypingFrame();

    // Signed in, with the stand-in service on the ports the program is built for.
    QProcess service;
    if (!bench::startService(service, home.path() + QStringLiteral("/service"))) {
        std::printf("signed in: skipped, the service could not start\n");
        return 0;
    }
    const bool stored = bench::storeSignedInSession(QStringLiteral("idle@relavo.test"));
    const bench::Wakeups signedIn =
        stored ? idleWakeups(QStringLiteral(RELAVO_PROGRAM), 10, home.path())
               : bench::Wakeups{-1, -1};
    service.kill();
    service.waitForFinished(5000);
    print("signed in, main frame (Engine.IO ping)", signedIn, bare);
    return 0;
}
