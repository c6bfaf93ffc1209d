/*
 * Stops caret blinking after an idle period by setting the application's cursor flash time to 0,
 * and restores the saved period on input. Each key press, click, input-method event or focus
 * change restarts the single-shot timer.
 */
#include "widgets/caret_rest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretRest::CaretRest(int restAfterMs) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(restAfterMs);
    connect(&m_idle, &QTimer::timeout, this, &CaretRest::rest);
    QCoreApplication::instance()->installEventFilter(this);
    m_idle.start();
}

CaretRest::~CaretRest() {
    // The style hints outlive this object, so the changed flash time must be put back.
    wake();
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        wake();
        m_idle.start();
        break;
    default:
        break;
    }
    // The base returns false, so events are only watched and still reach their receivers.
    return QObject::eventFilter(watched, event);
}

void CaretRest::rest() {
    QStyleHints *hints = QGuiApplication::styleHints();
    // Resting twice would save 0 over the real period. With a period of 1000, m_blinkMs becomes
    // 1000 and the hint 0; wake() reverses both.
    if (isResting() || hints->cursorFlashTime() <= 0) return;
    m_blinkMs = hints->cursorFlashTime();
    hints->setCursorFlashTime(0); // fields show a steady caret and stop their blink timers
}

void CaretRest::wake() {
    if (!isResting()) return;
    QGuiApplication::styleHints()->setCursorFlashTime(m_blinkMs);
    m_blinkMs = 0;
}
