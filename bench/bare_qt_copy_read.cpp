// The floor for bench_copy_to_request: a bare Qt program that reads the clipboard's text as soon
// as another program has copied, on the same X display. For each change it prints the time of the
// read on the system's monotonic clock and the text's start, so the copying program can pair them
// with its copies.
#include "bench_common.h"

#include <QApplication>
#include <QClipboard>

#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
        if (clipboard->ownsClipboard()) return;
        const QString text = clipboard->text();
        std::printf("read %.3f %s\n", bench::monotonicMs(), qPrintable(text.left(40)));
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
