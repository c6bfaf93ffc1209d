#include "utils/text_animator.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <QtMath>

namespace {
// One timer for all typing lines: it runs while at least one line is typing and steps them all
// on the same wake-up.
class TypingClock {
  public:
    static TypingClock &instance() {
        static TypingClock clock;
        return clock;
    }
    void join(TypingLabel *line) {
        if (!m_lines.contains(line)) m_lines.append(line);
        if (!m_timer.isActive()) m_timer.start();
    }
    void leave(TypingLabel *line) {
        m_lines.removeAll(line);
        if (m_lines.isEmpty()) m_timer.stop();
    }
    bool has(const TypingLabel *line) const {
        return m_lines.contains(const_cast<TypingLabel *>(line));
    }
    const QTimer &timer() const { return m_timer; }

  private:
    TypingClock() {
        m_timer.setInterval(TypingLabel::letterIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A step may make a line leave (complete, hidden): walk a copy.
            const QList<TypingLabel *> lines = m_lines;
            for (TypingLabel *line : lines)
                if (m_lines.contains(line)) line->tick();
        });
    }
    QTimer m_timer;
    QList<TypingLabel *> m_lines;
};
} // namespace

TypingLabel::TypingLabel(const QString &fullText, int repeats, int pauseMs, QWidget *parent)
    : QLabel(fullText, parent), m_full(fullText), m_repeats(repeats), m_pauseMs(pauseMs) {
    setAccessibleName(fullText);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, &TypingLabel::tick);
    restart();
}

TypingLabel::~TypingLabel() {
    stopTicking();
}

bool TypingLabel::isTicking() const {
    return m_pauseTimer.isActive() || TypingClock::instance().has(this);
}

void TypingLabel::stopTicking() {
    m_pauseTimer.stop();
    TypingClock::instance().leave(this);
}

void TypingLabel::scheduleNextStep() {
    stopTicking();
    if (!isVisible() || isFinished()) return;
    if (m_pausing) {
        m_pauseTimer.start(m_pauseMs);
    } else {
        TypingClock::instance().join(this);
    }
}

void TypingLabel::restart() {
    m_pausing = false;
    m_shown = 0;
    ++m_run;
    update();
    scheduleNextStep();
}

void TypingLabel::tick() {
    if (m_pausing) {
        restart();
        return;
    }
    if (m_shown < m_full.size()) ++m_shown;
    update();
    if (!isComplete()) return;
    // The line is complete: rest before the next run, or stop after the last.
    m_pausing = m_run < m_repeats;
    scheduleNextStep();
}

void TypingLabel::showWhole() {
    m_shown = int(m_full.size());
    update();
    // The waiting ends, and the next run (if any) starts after the rest.
    m_pausing = m_run < m_repeats;
    scheduleNextStep();
}

void TypingLabel::showEvent(QShowEvent *event) {
    QLabel::showEvent(event);
    if (!isTicking()) scheduleNextStep();
}

void TypingLabel::hideEvent(QHideEvent *event) {
    QLabel::hideEvent(event);
    // Also sent when the window is minimised: a line nobody can see wakes nothing.
    stopTicking();
}

void TypingLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    // The typed part starts where the whole line would, so lines never jump while it grows.
    const QRect whole = fontMetrics().boundingRect(area, flags, m_full);
    const QRect typed(area.left(), std::max(area.top(), whole.top()), area.width(),
                      area.bottom() - std::max(area.top(), whole.top()) + 1);
    const int typedFlags = (flags & ~int(Qt::AlignVertical_Mask)) | int(Qt::AlignTop);
    style()->drawItemText(&painter, typed, typedFlags, palette(), isEnabled(), shownText(),
                          foregroundRole());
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
    // A fresh show waves again; one that was hidden mid-wave goes on from where it stood.
    if (m_runs > 0 && !m_timer.isActive()) m_timer.start();
}

void WavyTextLabel::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer.stop();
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

const QTimer &TextAnimator::typingClock() {
    return TypingClock::instance().timer();
}

TypingLabel *TextAnimator::animationTypingText(const QString &text, int repeats, QWidget *parent) {
    return new TypingLabel(text, repeats, 3000, parent);
}

WavyTextLabel *TextAnimator::animationWavyText(const QString &text, const QFont &font,
                                               const QColor &color, QWidget *parent) {
    return new WavyTextLabel(text, font, color, 3, parent);
}
