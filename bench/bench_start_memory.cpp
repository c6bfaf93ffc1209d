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
// under a virtual X display (make bench does).
#include "bench_common.h"
#include "bench_signed_in.h"

#include <QApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <memory>

namespace {
constexpr int starts = 10;
constexpr int idleRuns = 3;
constexpr int idleSeconds = 10;

// Maps of top-level windows on the display, as the X server reports them.
class MapWatch {
  public:
    MapWatch() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection)) return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                       QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { read(); });
    }
    ~MapWatch() {
        m_notifier.reset();
        xcb_disconnect(m_connection);
    }
    bool works() const { return m_notifier != nullptr; }
    // Forgets maps seen so far.
    void reset() {
        read();
        m_mappedAt = 0;
    }
    // When the first window other than a menu or tooltip was mapped since reset(); 0 before.
    double mappedAt() {
        read();
        return m_mappedAt;
    }

  private:
    void read() {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && m_mappedAt == 0 &&
                !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect)
                m_mappedAt = bench::monotonicMs();
            std::free(event);
        }
    }

    xcb_connection_t *m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    double m_mappedAt = 0;
};

void end(QProcess &process) {
    process.kill();
    process.waitForFinished(5000);
}

struct StartTimes {
    double mapped = 0;
    double painted = 0;
};

// Starts `program` in `home` and waits for its window's map and for `paintedLine` in its output;
// the times since the start, or zeros when either never came.
StartTimes timeStart(MapWatch &maps, const QStringList &program, const QString &home,
                     const QByteArray &paintedLine) {
    QProcess process;
    process.setProcessEnvironment(bench::environmentWithHome(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    double paintedAt = 0;
    QObject::connect(&process, &QProcess::readyRead, [&] {
        output += process.readAll();
        if (paintedAt == 0 && output.contains(paintedLine)) paintedAt = bench::monotonicMs();
    });
    maps.reset();
    const double startedAt = bench::monotonicMs();
    process.start(program.first(), program.mid(1));
    const bool came = bench::spinUntil([&] { return maps.mappedAt() > 0 && paintedAt > 0; }, 15000);
    const StartTimes times{maps.mappedAt() - startedAt, paintedAt - startedAt};
    end(process);
    if (!came) {
        std::fprintf(stderr, "%s: no %s within 15 s; it said:\n%s\n", qPrintable(program.join(' ')),
                     maps.mappedAt() > 0 ? paintedLine.constData() : "window", output.constData());
        return {};
    }
    return times;
}

struct Footprint {
    double rssMiB = 0;
    double pssMiB = 0;
};

Footprint footprintOf(qint64 pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Footprint footprint;
    if (!rollup.open(QIODevice::ReadOnly)) return footprint;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const double mib =
            line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
        if (line.startsWith("Rss:")) footprint.rssMiB = mib;
        if (line.startsWith("Pss:")) footprint.pssMiB = mib;
    }
    return footprint;
}

// Starts `program` in `home`, leaves it alone for idleSeconds and reads its footprint.
Footprint idleFootprint(const QStringList &program, const QString &home) {
    QProcess process;
    process.setProcessEnvironment(bench::environmentWithHome(home));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program.first(), program.mid(1));
    if (!process.waitForStarted(10000)) return {};
    // The event loop turns meanwhile, so that this process answers nothing late.
    QEventLoop wait;
    QTimer::singleShot(idleSeconds * 1000, &wait, &QEventLoop::quit);
    wait.exec();
    const Footprint footprint =
        process.state() == QProcess::Running ? footprintOf(process.processId()) : Footprint{};
    end(process);
    return footprint;
}

double median(std::vector<double> samples) {
    return bench::spread(std::move(samples)).p50;
}

Footprint medianFootprint(const std::vector<Footprint> &runs) {
    std::vector<double> rss;
    std::vector<double> pss;
    for (const Footprint &run : runs) {
        rss.push_back(run.rssMiB);
        pss.push_back(run.pssMiB);
    }
    return {median(rss), median(pss)};
}

// What one program measured: its start times and its idle footprints.
struct Figures {
    std::vector<double> mapped, painted;
    std::vector<Footprint> idle, idleSignedOut;

    void addStart(const StartTimes &times) {
        mapped.push_back(times.mapped);
        painted.push_back(times.painted);
    }
};

// Prints the ratios of `ours` against one floor.
void printAgainst(const char *floorName, const Figures &ours, const Figures &floor) {
    std::printf("against %s:\n", floorName);
    bench::compare("exec -> window mapped (goal <= 1.15)", median(ours.mapped),
                   median(floor.mapped), "ms");
    bench::compare("exec -> main frame painted (goal <= 1.25)", median(ours.painted),
                   median(floor.painted), "ms");
    const Footprint bare = medianFootprint(floor.idle);
    const Footprint in = medianFootprint(ours.idle);
    const Footprint out = medianFootprint(ours.idleSignedOut);
    bench::compare("idle RSS signed in (goal <= 1.15)", in.rssMiB, bare.rssMiB, "MiB");
    bench::compare("idle Pss signed in (goal <= 1.15)", in.pssMiB, bare.pssMiB, "MiB");
    bench::compare("idle RSS signed out (goal <= 1.15)", out.rssMiB, bare.rssMiB, "MiB");
    bench::compare("idle Pss signed out (goal <= 1.15)", out.pssMiB, bare.pssMiB, "MiB");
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

    MapWatch maps;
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

    Figures bareFigures, emptyFigures, ourFigures;
    for (int i = 0; i < starts; ++i) {
        QTemporaryDir bareHome;
        const StartTimes floor = timeStart(maps, bare, bareHome.path(), "painted\n");
        const StartTimes empty = timeStart(maps, bareEmpty, bareHome.path(), "painted\n");
        const StartTimes start = timeStart(maps, ours, home, "main frame painted");
        if (floor.mapped <= 0 || empty.mapped <= 0 || start.mapped <= 0) continue;
        bareFigures.addStart(floor);
        emptyFigures.addStart(empty);
        ourFigures.addStart(start);
    }

    for (int i = 0; i < idleRuns; ++i) {
        QTemporaryDir bareHome, freshHome;
        bareFigures.idle.push_back(idleFootprint(bare, bareHome.path()));
        emptyFigures.idle.push_back(idleFootprint(bareEmpty, bareHome.path()));
        ourFigures.idle.push_back(idleFootprint(ours, home));
        ourFigures.idleSignedOut.push_back(idleFootprint(ours, freshHome.path()));
    }
    end(service);

    std::printf("start (stored session, medians of %zu) and idle footprint (after %d s, medians "
                "of %d)\n",
                ourFigures.mapped.size(), idleSeconds, idleRuns);
    printAgainst("a bare Qt window with a line of text", ourFigures, bareFigures);
    printAgainst("the same window with no text, which reads no font", ourFigures, emptyFigures);
    return 0;
}
