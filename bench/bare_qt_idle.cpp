// The floor for bench_idle_wakeups: a shown Qt window with a label, doing nothing.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("idle"));
    window.resize(770, 550);
    window.show();
    return app.exec();
}
