// Copy -> upload request, against the built program on the X display it is given (make bench
// runs it under a virtual one). This process owns the clipboard, as the user's editor would, and
// copies a new text each round; the stand-in service notes when the program's POST
// /api/Clip/Insert arrives, on the system's monotonic clock (the wall clock may be slewed while a
// run lasts). Beside it, the same copies read by a bare Qt program (bare_qt_copy_read). Both
// programs are started, signed in and idle before the first copy: no process start is inside a
// figure.
#include "bench_common.h"
#include "bench_signed_in.h"

#include "services/preference_store.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using Json = nlohmann::ordered_json;

namespace {
constexpr int rounds = 60;

// A program started on this display with the bench's home, its output drained.
std::unique_ptr<QProcess> startProgram(const QString &path, QByteArray *output) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    QProcess *raw = process.get();
    QObject::connect(raw, &QProcess::readyRead, raw, [raw, output] { *output += raw->readAll(); });
    process->start(path, {});
    return process;
}

void end(QProcess &process) {
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(2000);
}

// Copies `text` as another program would: this process takes the clipboard.
double copy(const QString &text) {
    const double at = bench::monotonicMs();
    QGuiApplication::clipboard()->setText(text);
    return at;
}

// Copies `count` texts for a bare Qt program to read, adding how long each took to `samples`.
bool measureFloor(int count, std::vector<double> &samples) {
    QByteArray output;
    auto bare = startProgram(
        QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_copy_read"), &output);
    if (!bench::spinUntil([&] { return output.contains("ready\n"); }, 10000)) return false;
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("bare copy %1 %2").arg(samples.size()).arg(i);
        const QByteArray line = "read ";
        output.clear();
        const double copiedAt = copy(text);
        if (!bench::spinUntil([&] { return output.contains(text.toUtf8() + '\n'); }, 5000))
            continue;
        const double readAt =
            output.mid(output.indexOf(line) + line.size()).split(' ')[0].toDouble();
        samples.push_back(readAt - copiedAt);
        bench::spinUntil([] { return false; }, 20);
    }
    end(*bare);
    return true;
}
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    bench::useHome(home.path());
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(stderr, "run under an X display (make bench does)\n");
        return 2;
    }

    // The floor, read by a bare Qt program before and after the program's copies: the machine's
    // pace drifts over a run, and each figure sees it on both sides.
    std::vector<double> floorSamples;
    if (!measureFloor(rounds / 2, floorSamples)) return 1;

    QProcess service;
    if (!bench::startService(service, home.path() + QStringLiteral("/service"))) return 1;
    if (!bench::storeSignedInSession(QStringLiteral("bench@relavo.test"))) return 1;
    // Copies are uploaded as they are made (the user's "Auto Copy" setting).
    PreferenceStore::writeSetting(AppSetting::AutoCopy, true);
    if (!PreferenceStore::flush()) return 1;

    QByteArray programOutput;
    auto program = startProgram(QStringLiteral(RELAVO_PROGRAM), &programOutput);
    if (!bench::spinUntil([&] { return programOutput.contains("connected to"); }, 20000)) {
        std::fprintf(stderr, "the program did not sign in:\n%s\n", programOutput.constData());
        end(service);
        return 1;
    }
    bench::spinUntil([] { return false; }, 1000); // the first pages and checks settle

    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        bench::serviceCall("DELETE", QStringLiteral("/dev/requests"));
        const double copiedAt = copy(QStringLiteral("bench copy %1").arg(i));
        // The service is left alone while the copy travels, then asked every 10 ms.
        Json inserts;
        bench::spinUntil([] { return false; }, 30);
        const bool arrived = bench::spinUntil(
            [&] {
                bench::spinUntil([] { return false; }, 10);
                inserts = bench::serviceCall("GET",
                                             QStringLiteral("/dev/requests?path=/api/Clip/Insert"));
                return inserts.is_array() && !inserts.empty() &&
                       inserts[0].value("status", 0) == 200;
            },
            5000);
        if (!arrived) continue;
        samples.push_back(inserts[0]["monotonicMs"].get<double>() - copiedAt);
        bench::spinUntil([] { return false; }, 50); // the list takes the announced clip
    }
    end(*program);
    end(service);
    if (!measureFloor(rounds - rounds / 2, floorSamples)) return 1;
    if (samples.size() < size_t(rounds))
        std::fprintf(stderr, "the program said:\n%s\n", programOutput.right(4000).constData());

    const bench::Spread ours = bench::spread(samples);
    const bench::Spread floor = bench::spread(floorSamples);
    std::printf("copy -> upload request at the service (%zu of %d copies; p99 %.3f ms, bare Qt "
                "read p99 %.3f ms)\n",
                samples.size(), rounds, ours.p99, floor.p99);
    bench::compare("copy -> request, median (goal <= 1.3)", ours.p50, floor.p50, "ms");
    return samples.size() == size_t(rounds) ? 0 : 1;
}
