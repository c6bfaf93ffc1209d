#include "widgets/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {
// A window is drawn as it is first exposed; a widget inside it when it is sent a paint event.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QObject *watched, QEvent::Type drawn, std::function<void()> then)
        : QObject(watched), m_drawn(drawn), m_then(std::move(then)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == m_drawn) {
            watched->removeEventFilter(this);
            // The frame is flushed once every widget in it has painted.
            QTimer::singleShot(0, watched, std::move(m_then));
            deleteLater();
        }
        return false;
    }

  private:
    QEvent::Type m_drawn;
    std::function<void()> m_then;
};
} // namespace

void afterFirstPaint(QWidget *widget, std::function<void()> then) {
    if (QWindow *window = widget->isWindow() ? widget->windowHandle() : nullptr)
        new FirstPaintWatch(window, QEvent::Expose, std::move(then));
    else
        new FirstPaintWatch(widget, QEvent::Paint, std::move(then));
}
