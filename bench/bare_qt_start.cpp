// The floor for bench_start_memory: a Qt window of the program's size, linked with the same Qt
// modules, shown at once and left idle. It says "painted" on its error output once its first
// frame is drawn.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class Window : public QWidget {
  protected:
    void paintEvent(QPaintEvent *) override {
        if (m_painted) return;
        m_painted = true;
        // After this frame has gone to the screen.
        QTimer::singleShot(0, [] { std::fputs("painted\n", stderr); });
    }

  private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Window window;
    window.resize(770, 550);
    window.show();
    return app.exec();
}
