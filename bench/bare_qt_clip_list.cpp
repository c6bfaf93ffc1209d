// The floor for bench_clip_list: the same ten thousand texts in a plain QListView over a
// QStringListModel, rows of the same height, paged and scrolled the same way. Prints its figures
// as name=value lines for the benchmark to read.
#include "bench_common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

namespace {
class FixedRows : public QStyledItemDelegate {
  public:
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {option.rect.width(), 100};
    }
};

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
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QStringListModel model;
    FixedRows rows;
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(&rows);
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setTextElideMode(Qt::ElideRight);
    view.setWordWrap(true);
    view.resize(300, 480);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 1;

    const qint64 before = bench::residentBytes();
    {
        QStringList texts = bench::clipTexts();
        // Texts as they would arrive: converted from UTF-8 once.
        QStringList received;
        for (const QString &text : texts) {
            const std::string utf8 = text.toStdString();
            received.append(QString::fromStdString(utf8));
        }
        texts.clear();
        model.setStringList(received);
    }
    QCoreApplication::processEvents();
    const bench::Spread paging = bench::spread(frames(view, 480, 100000));
    const bench::Spread scrolling = bench::spread(frames(view, 20, 5000));
    const qint64 growth = bench::residentBytes() - before;
    std::printf("paging_p50=%f\npaging_p99=%f\nscroll_p50=%f\nscroll_p99=%f\ngrowth=%lld\n",
                paging.p50, paging.p99, scrolling.p50, scrolling.p99, growth);
    return 0;
}
