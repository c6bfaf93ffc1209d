// The floor for bench_start_memory: a Qt window of the program's size with a line of text in
// Qt's default font, linked with the same Qt modules, shown at once and left idle. With --empty
// the window paints no text, which leaves the fonts unread: the lowest floor there is. It says
// "painted" on its error output once its first frame is drawn.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#ifdef Q_OS_WIN
#include <QNetworkAccessManager>
#endif

#include <cstdio>
#include <cstring>

namespace {
class Window : public QWidget {
  protected:
    void paintEvent(QPaintEvent *) override {
        if (m_painted) return;
        m_painted = true;
        // After this frame has gone to the screen.
        QTimer::singleShot(0, [] {
            std::fputs("painted\n", stderr);
            // Windows buffers a program's error output when it goes to a pipe.
            std::fflush(stderr);
        });
    }

  private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char **argv) {
#ifdef Q_OS_WIN
    // Windows loads a DLL at start only when something of it is imported: one address of each
    // module the program links makes the loader bring them all, as for the program.
    static void *volatile modules[] = {
        const_cast<QMetaObject *>(&QNetworkAccessManager::staticMetaObject)};
    (void)modules;
#endif
    QApplication app(argc, argv);
    Window window;
    if (argc < 2 || std::strcmp(argv[1], "--empty") != 0)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("A bare Qt window")));
    window.resize(770, 550);
    window.show();
    return app.exec();
}
