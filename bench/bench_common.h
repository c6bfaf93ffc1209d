#pragma once
// What the benchmarks and their bare Qt counterparts share: the same clip texts, the same
// statistics, the same clock across programs, the same way of reading memory and wake-ups from
// /proc.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <malloc.h>

namespace bench {

// Spins the event loop until the condition holds; unlike QTest::qWaitFor it never sleeps, so
// the measured times are not rounded up to its polling interval.
template <typename Condition> bool spinUntil(Condition condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The system's monotonic clock in milliseconds, the same in every process (unlike the wall clock,
// which may be slewed while a run lasts): for times measured across programs.
inline double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Makes `path` this process's home (and that of the programs it starts), before any Qt object
// reads where the home is.
inline void useHome(const QString &path) {
    qputenv("HOME", path.toUtf8());
    qputenv("XDG_CONFIG_HOME", (path + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (path + QStringLiteral("/.local/share")).toUtf8());
}

// This process's environment with `home` as the home of a program started with it.
inline QProcessEnvironment environmentWithHome(const QString &home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    return environment;
}

// Ten thousand clip texts of about 1.1 KiB on average (a few long, most short), always the same.
inline QStringList clipTexts(int count = 10000) {
    static const char *const words[] = {"copy",   "paste", "meeting", "address", "tomorrow",
                                        "link",   "note",  "phone",   "number",  "password",
                                        "report", "draft", "list",    "order",   "invoice"};
    QRandomGenerator random(42);
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Lengths 20..4000, skewed towards short texts; the mean is near 1100 characters.
        const double u = random.generateDouble();
        const int length = 20 + int(u * u * 3300);
        QString text;
        text.reserve(length + 16);
        text += QStringLiteral("Clip %1: ").arg(i);
        while (text.size() < length) {
            text += QLatin1String(words[random.bounded(int(std::size(words)))]);
            text += random.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        }
        texts.append(text);
    }
    return texts;
}

inline qint64 textBytes(const QStringList &texts) {
    qint64 bytes = 0;
    for (const QString &text : texts)
        bytes += text.size() * qint64(sizeof(QChar));
    return bytes;
}

// Resident memory in bytes, after giving freed heap pages back so that only live data counts.
inline qint64 residentBytes() {
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Context switches of each thread of a process, keyed by thread id and kind: "woken" counts the
// times the thread slept and had to be woken (voluntary switches), "preempted" the times the
// scheduler set it aside while it could still run (another program woken by its write, say).
inline QMap<QString, qint64> contextSwitches(qint64 pid) {
    QMap<QString, qint64> counts;
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(taskDir + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            if (line.startsWith("voluntary_ctxt_switches:"))
                counts[task + QStringLiteral("/woken")] = value;
            else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                counts[task + QStringLiteral("/preempted")] = value;
        }
    }
    return counts;
}

struct Wakeups {
    qint64 woken = 0;
    qint64 preempted = 0;
};

// What the threads counted in `last` did since `first`.
inline Wakeups wakeupsBetween(const QMap<QString, qint64> &first,
                              const QMap<QString, qint64> &last) {
    Wakeups total;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const qint64 grown = it.value() - first.value(it.key(), 0);
        (it.key().endsWith(QStringLiteral("/woken")) ? total.woken : total.preempted) += grown;
    }
    return total;
}

// Wake-ups of a process over `seconds`, read once a second so that a thread that ends on the
// way (a finished lookup thread) still counts what it did while it lived.
inline Wakeups wakeupsOver(qint64 pid, int seconds, void (*sleepSecond)()) {
    const QMap<QString, qint64> first = contextSwitches(pid);
    QMap<QString, qint64> last = first;
    for (int i = 0; i < seconds; ++i) {
        sleepSecond();
        const QMap<QString, qint64> now = contextSwitches(pid);
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            last[it.key()] = it.value();
    }
    return wakeupsBetween(first, last);
}

struct Spread {
    double p50 = 0;
    double p99 = 0;
};

inline Spread spread(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2],
            samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// One figure beside its bare Qt floor.
inline void compare(const char *what, double ours, double floor, const char *unit) {
    std::printf("%-46s %10.3f %-5s  bare Qt %10.3f %-5s  ratio %6.2f\n", what, ours, unit, floor,
                unit, floor > 0 ? ours / floor : 0.0);
}

} // namespace bench
