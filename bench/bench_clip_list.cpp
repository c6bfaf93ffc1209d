// Ten thousand clips in the all-clips list, as the program lists them: pages of records read
// from the service's JSON into the holder, shown by the real list view and tile. Prints the
// frame time of paging through the whole list and of 5,000 wheel steps (p50/p99) and the
// memory the list costs, each beside the same figure of a bare Qt list (bare_qt_clip_list) run
// with the same texts. Run it under a virtual X display (make bench does).
#include "bench_common.h"

#include "data/providers/clip_board_provider.h"
#include "widgets/clip_list_model.h"
#include "widgets/clip_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {
// The list column of a 770 x 550 window with the detail pane open.
const QSize listSize(300, 480);

// Frames of moving through the list by `step` pixels from the top, at most `count` of them.
std::vector<double> frames(QListView &view, int step, int count) {
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(0);
    std::vector<double> samples;
    QElapsedTimer clock;
    while (bar->value() < bar->maximum() && int(samples.size()) < count) {
        clock.start();
        bar->setValue(bar->value() + step);
        view.viewport()->repaint();
        samples.push_back(clock.nsecsElapsed() / 1e6);
    }
    return samples;
}

QMap<QString, double> bareFigures() {
    QProcess bare;
    bare.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_clip_list"), {});
    bare.waitForFinished(600000);
    QMap<QString, double> figures;
    for (const QByteArray &line : bare.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('=');
        if (parts.size() == 2) figures.insert(QString::fromUtf8(parts[0]), parts[1].toDouble());
    }
    return figures;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QMap<QString, double> bare = bareFigures();

    ClipBoardProvider holder;
    ClipListModel model(holder, ClipBoardProvider::Section::All);
    ClipListView view(&model);
    view.resize(listSize);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 1;

    qint64 textSize = 0;
    qint64 before = 0;
    int count = 0;
    // Memory is measured from before the texts exist to after every copy but the list's is gone.
    before = bench::residentBytes();
    {
        const QStringList texts = bench::clipTexts();
        textSize = bench::textBytes(texts);
        count = int(texts.size());
        for (int first = 0; first < count; first += 10) {
            // A page as the service sends it; the texts are converted once, as on a real fetch.
            nlohmann::ordered_json page = nlohmann::ordered_json::array();
            for (int i = first; i < std::min(count, first + 10); ++i)
                page.push_back({{"id", i + 1},
                                {"userId", 1},
                                {"deviceId", "bench-device"},
                                {"contentType", "text"},
                                {"content", texts[i].toStdString()},
                                {"deviceOS", "Windows"},
                                {"isEncrypted", false},
                                {"isFavourite", false},
                                {"createdDate", "2026-12-15T09:51:00"},
                                {"updatedDate", "2026-12-15T09:51:00"}});
            QList<ClipRef> received;
            for (const auto &element : page)
                received.append(
                    std::make_shared<ModelClipDetails>(ModelClipDetails::fromJson(element)));
            holder.addNextPageClipsToAllClips(received, QStringLiteral("All"));
        }
    }
    QCoreApplication::processEvents();

    const bench::Spread paging = bench::spread(frames(view, listSize.height(), 100000));
    const bench::Spread scrolling = bench::spread(frames(view, 20, 5000));
    const qint64 growth = bench::residentBytes() - before;

    std::printf("10,000 clips listed (%d clips, texts %.1f MiB in memory, %.0f bytes each)\n",
                count, textSize / 1048576.0, double(textSize) / count);
    bench::compare("paging frame p50", paging.p50, bare.value("paging_p50"), "ms");
    bench::compare("paging frame p99", paging.p99, bare.value("paging_p99"), "ms");
    bench::compare("wheel-step frame p50", scrolling.p50, bare.value("scroll_p50"), "ms");
    bench::compare("wheel-step frame p99", scrolling.p99, bare.value("scroll_p99"), "ms");
    bench::compare("RSS growth, MiB", growth / 1048576.0, bare.value("growth") / 1048576.0, "MiB");
    bench::compare("RSS growth per clip, bytes", double(growth) / count,
                   bare.value("growth") / count, "B");
    std::printf("%-46s %10.2f x the texts' own size (goal <= 1.5)\n", "RSS growth",
                double(growth) / textSize);
    std::printf("%-46s %10zu B (plus its small texts: ids, device, dates)\n", "one record",
                sizeof(ModelClipDetails));
    return 0;
}
