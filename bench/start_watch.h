#pragma once
// What the start and memory benchmarks share: the X server's maps of top-level windows, watched
// on the display itself, a process's resident footprint read from /proc, and the measurement of
// one program's start and rest.
#include "bench_common.h"
#include "memory_breakdown.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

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

struct Footprint {
    double rssMiB = 0;
    double pssMiB = 0;
    Breakdown parts;
};

inline Footprint footprintOf(qint64 pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Footprint footprint;
    if (!rollup.open(QIODevice::ReadOnly)) return footprint;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const double mib =
            line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
        if (line.startsWith("Rss:")) footprint.rssMiB = mib;
        if (line.startsWith("Pss:")) footprint.pssMiB = mib;
    }
    footprint.parts = breakdownOf(pid);
    return footprint;
}

inline double median(std::vector<double> samples) {
    return bench::spread(std::move(samples)).p50;
}

inline Footprint medianFootprint(const std::vector<Footprint> &runs) {
    std::vector<double> rss;
    std::vector<double> pss;
    for (const Footprint &run : runs) {
        rss.push_back(run.rssMiB);
        pss.push_back(run.pssMiB);
    }
    // The parts of the run whose resident size is nearest the median.
    const double middle = median(rss);
    const auto nearest =
        std::min_element(runs.begin(), runs.end(), [middle](const auto &a, const auto &b) {
            return std::abs(a.rssMiB - middle) < std::abs(b.rssMiB - middle);
        });
    return {middle, median(pss), nearest == runs.end() ? Breakdown{} : nearest->parts};
}

// One way of starting a program: its command and environment, how to end it, and which process
// holds its memory (the started one itself unless said otherwise).
struct Launch {
    QStringList command;
    QProcessEnvironment environment;
    std::function<void(QProcess &)> end = [](QProcess &process) {
        process.kill();
        process.waitForFinished(5000);
    };
    std::function<qint64(QProcess &)> measuredProcess = [](QProcess &process) {
        return process.processId();
    };
};

struct StartTimes {
    double mapped = 0;
    double painted = 0;
};

// Starts the program and waits for its window's map and for `paintedLine` in its output; the
// times since the start, or zeros when either never came within `timeoutMs`.
inline StartTimes timeStart(MapWatch &maps, const Launch &launch, const QByteArray &paintedLine,
                            int timeoutMs = 15000) {
    QProcess process;
    process.setProcessEnvironment(launch.environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    double paintedAt = 0;
    // BENCH_TIMELINE=1 writes each piece of the program's output with its time since the start.
    static const bool timeline = qEnvironmentVariableIntValue("BENCH_TIMELINE") != 0;
    double startedAt = 0;
    QObject::connect(&process, &QProcess::readyRead, [&] {
        const QByteArray piece = process.readAll();
        if (timeline)
            std::fprintf(stderr, "%8.1f ms  %s", monotonicMs() - startedAt, piece.constData());
        output += piece;
        if (paintedAt == 0 && output.contains(paintedLine)) paintedAt = monotonicMs();
    });
    maps.reset();
    startedAt = monotonicMs();
    process.start(launch.command.first(), launch.command.mid(1));
    const bool came = spinUntil([&] { return maps.mappedAt() > 0 && paintedAt > 0; }, timeoutMs);
    const StartTimes times{maps.mappedAt() - startedAt, paintedAt - startedAt};
    launch.end(process);
    if (!came) {
        std::fprintf(stderr, "%s: no %s in time; it said:\n%s\n",
                     qPrintable(launch.command.join(u' ')),
                     maps.mappedAt() > 0 ? paintedLine.constData() : "window", output.constData());
        return {};
    }
    return times;
}

// Starts the program, leaves it alone for `idleSeconds` and reads its footprint.
inline Footprint idleFootprint(const Launch &launch, int idleSeconds) {
    QProcess process;
    process.setProcessEnvironment(launch.environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(launch.command.first(), launch.command.mid(1));
    if (!process.waitForStarted(10000)) return {};
    // The event loop turns meanwhile, so that this process answers nothing late.
    QEventLoop wait;
    QTimer::singleShot(idleSeconds * 1000, &wait, &QEventLoop::quit);
    wait.exec();
    const qint64 pid = process.state() == QProcess::Running ? launch.measuredProcess(process) : 0;
    const Footprint footprint = pid > 0 ? footprintOf(pid) : Footprint{};
    launch.end(process);
    return footprint;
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
inline void printAgainst(const char *floorName, const Figures &ours, const Figures &floor) {
    std::printf("against %s:\n", floorName);
    if (!ours.mapped.empty() && !floor.mapped.empty()) {
        compare("exec -> window mapped (goal <= 1.15)", median(ours.mapped), median(floor.mapped),
                "ms");
        compare("exec -> main frame painted (goal <= 1.25)", median(ours.painted),
                median(floor.painted), "ms");
    }
    if (ours.idle.empty() || floor.idle.empty()) return;
    const Footprint bare = medianFootprint(floor.idle);
    const Footprint in = medianFootprint(ours.idle);
    const Footprint out = medianFootprint(ours.idleSignedOut);
    compare("idle RSS signed in (goal <= 1.15)", in.rssMiB, bare.rssMiB, "MiB");
    compare("idle Pss signed in (goal <= 1.15)", in.pssMiB, bare.pssMiB, "MiB");
    compare("idle RSS signed out (goal <= 1.15)", out.rssMiB, bare.rssMiB, "MiB");
    compare("idle Pss signed out (goal <= 1.15)", out.pssMiB, bare.pssMiB, "MiB");
}

} // namespace bench
