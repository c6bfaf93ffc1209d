#include "utils/text_animator.h"

#include <QPainter>
#include <QtMath>

TypingLabel::TypingLabel(const QString &fullText, int repeats, int pauseMs, QWidget *parent)
    : QLabel(parent), m_full(fullText), m_repeats(repeats), m_pauseMs(pauseMs) {
    setAccessibleName(fullText);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    connect(&m_timer, &QTimer::timeout, this, &TypingLabel::tick);
    restart();
}

void TypingLabel::restart() {
    m_pausing = false;
    m_shown = 0;
    ++m_run;
    setText(QString());
    m_timer.start(letterIntervalMs);
}

void TypingLabel::tick() {
    if (m_pausing) {
        restart();
        return;
    }
    if (m_shown < m_full.size()) ++m_shown;
    setText(m_full.left(m_shown));
    if (!isComplete()) return;
    if (m_run < m_repeats) {
        m_pausing = true;
        m_timer.start(m_pauseMs);
    } else {
        m_timer.stop();
    }
}

void TypingLabel::showWhole() {
    m_shown = int(m_full.size());
    setText(m_full);
    // The line is complete: the waiting ends, and the next run (if any) starts after the pause.
    if (m_run < m_repeats) {
        m_pausing = true;
        m_timer.start(m_pauseMs);
    } else {
        m_timer.stop();
    }
}

void TypingLabel::mousePressEvent(QMouseEvent *event) {
    QLabel::mousePressEvent(event);
    showWhole();
}

WavyTextLabel::WavyTextLabel(const QString &text, const QFont &font, const QColor &color, int runs,
                             QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color), m_runs(runs) {
    setFont(font);
    setAccessibleName(text);
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, &WavyTextLabel::tick);
}

namespace {
// Steps the crest takes to pass one letter.
constexpr int stepsPerLetter = 3;
} // namespace

void WavyTextLabel::tick() {
    ++m_step;
    const int stepsPerRun = int(m_text.size() + 4) * stepsPerLetter;
    if (m_step >= stepsPerRun * m_runs) {
        m_timer.stop();
        m_step = 0;
    }
    update();
}

void WavyTextLabel::setColor(const QColor &color) {
    m_color = color;
    update();
}

void WavyTextLabel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_step == 0 && m_runs > 0 && !m_timer.isActive()) m_timer.start();
}

QSize WavyTextLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 2, metrics.height() + 10};
}

void WavyTextLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_color);
    const QFontMetrics metrics(font());
    const double crest =
        m_timer.isActive()
            ? double(m_step % (int(m_text.size() + 4) * stepsPerLetter)) / stepsPerLetter - 2
            : -100;
    int x = 0;
    const int baseline = 6 + metrics.ascent();
    for (int i = 0; i < m_text.size(); ++i) {
        const double distance = qAbs(i - crest);
        const double lift = distance < 2 ? 5.0 * qCos(distance * M_PI / 4) : 0.0;
        painter.drawText(QPointF(x, baseline - lift), QString(m_text[i]));
        x += metrics.horizontalAdvance(m_text[i]);
    }
}

TypingLabel *TextAnimator::animationTypingText(const QString &text, int repeats, QWidget *parent) {
    return new TypingLabel(text, repeats, 3000, parent);
}

WavyTextLabel *TextAnimator::animationWavyText(const QString &text, const QFont &font,
                                               const QColor &color, QWidget *parent) {
    return new WavyTextLabel(text, font, color, 3, parent);
}
