// Start and resting footprint of the built program, each beside a bare Qt window with a line of
// text linked with the same Qt modules (bare_qt_start), all started in turn in the same run:
// - exec -> window mapped: from just before the program is started to the X server's map of its
//   first top-level window, watched on the display itself;
// - exec -> main frame painted: to the program's "main frame painted" line (the bare window's
//   "painted"), both written right after that frame went to the screen;
// - idle RSS and Pss after 10 s, from /proc/<pid>/smaps_rollup: signed in (the stored session
//   of a seeded account, the stand-in service on the program's ports) and signed out.
// Medians of ten starts and of three idle runs. The same window with no text (bare_qt_start
// --empty), which never reads a font, is measured beside them as a second, lower floor. Run it
// under a virtual X display (make bench does). BENCH_ONLY=start or BENCH_ONLY=memory measures
// only that half.
#include "bench_signed_in.h"
#include "start_watch.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {
constexpr int starts = 10;
constexpr int idleRuns = 3;
constexpr int idleSeconds = 10;

bench::Launch launch(const QStringList &command, const QString &home) {
    bench::Launch launch;
    launch.command = command;
    launch.environment = bench::environmentWithHome(home);
    return launch;
}
} // namespace

int main(int argc, char **argv) {
    // BENCH_HOME keeps the signed-in home and the service's data for a look afterwards.
    QTemporaryDir temporaryHome;
    const QString home = qEnvironmentVariableIsEmpty("BENCH_HOME")
                             ? temporaryHome.path()
                             : qEnvironmentVariable("BENCH_HOME");
    bench::useHome(home);
    QApplication app(argc, argv);
    const QString bareProgram =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_start");
    const QStringList bare{bareProgram};
    const QStringList bareEmpty{bareProgram, QStringLiteral("--empty")};
    const QStringList ours{QStringLiteral(RELAVO_PROGRAM)};

    bench::MapWatch maps;
    if (!maps.works()) {
        std::printf("start and memory: skipped, no X display\n");
        return 0;
    }
    QProcess service;
    if (!bench::startService(service, home + QStringLiteral("/service")) ||
        !bench::storeSignedInSession(QStringLiteral("start@relavo.test"))) {
        std::printf("start and memory: skipped, the service could not start\n");
        return 0;
    }

    const QString only = qEnvironmentVariable("BENCH_ONLY");
    const bool measureStarts = only != QStringLiteral("memory");
    const bool measureMemory = only != QStringLiteral("start");
    bench::Figures bareFigures, emptyFigures, ourFigures;
    for (int i = 0; measureStarts && i < starts; ++i) {
        QTemporaryDir bareHome;
        const bench::StartTimes floor =
            bench::timeStart(maps, launch(bare, bareHome.path()), "painted\n");
        const bench::StartTimes empty =
            bench::timeStart(maps, launch(bareEmpty, bareHome.path()), "painted\n");
        const bench::StartTimes start =
            bench::timeStart(maps, launch(ours, home), "main frame painted");
        if (floor.mapped <= 0 || empty.mapped <= 0 || start.mapped <= 0) continue;
        bareFigures.addStart(floor);
        emptyFigures.addStart(empty);
        ourFigures.addStart(start);
    }

    for (int i = 0; measureMemory && i < idleRuns; ++i) {
        QTemporaryDir bareHome, freshHome;
        bareFigures.idle.push_back(
            bench::idleFootprint(launch(bare, bareHome.path()), idleSeconds));
        emptyFigures.idle.push_back(
            bench::idleFootprint(launch(bareEmpty, bareHome.path()), idleSeconds));
        ourFigures.idle.push_back(bench::idleFootprint(launch(ours, home), idleSeconds));
        ourFigures.idleSignedOut.push_back(
            bench::idleFootprint(launch(ours, freshHome.path()), idleSeconds));
    }
    service.kill();
    service.waitForFinished(5000);

    std::printf("start (stored session, medians of %zu) and idle footprint (after %d s, medians "
                "of %d)\n",
                ourFigures.mapped.size(), idleSeconds, idleRuns);
    bench::printAgainst("a bare Qt window with a line of text", ourFigures, bareFigures);
    bench::printAgainst("the same window with no text, which reads no font", ourFigures,
                        emptyFigures);
    if (measureMemory)
        bench::printBreakdown(bench::medianFootprint(ourFigures.idle).parts,
                              bench::medianFootprint(ourFigures.idleSignedOut).parts,
                              bench::medianFootprint(bareFigures.idle).parts);
    return 0;
}
