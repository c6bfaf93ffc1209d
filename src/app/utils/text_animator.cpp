#include "utils/text_animator.h"

#include <QPainter>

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
    if (m_shown < m_full.size()) {
        ++m_shown;
        const QRect letter = letterRect(m_shown - 1);
        if (!letter.isEmpty()) update(letter);
    }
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

void TypingLabel::layOut() const {
    const int inset = margin();
    const LayoutKey key{contentsRect().adjusted(inset, inset, -inset, -inset), font(), alignment(),
                        wordWrap()};
    if (key == m_laidOutFor && m_layout.lineCount() > 0) return;
    m_laidOutFor = key;
    QTextOption option(key.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(key.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    m_layout.setText(m_full);
    m_layout.setFont(key.font);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    qreal height = 0;
    for (QTextLine row = m_layout.createLine(); row.isValid(); row = m_layout.createLine()) {
        row.setLineWidth(key.area.width());
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    m_layout.endLayout();
    // The rows stand where the whole line would stand in the label; a line taller than the
    // label starts at its top.
    qreal top = key.area.top();
    if (key.alignment & Qt::AlignVCenter)
        top += (key.area.height() - height) / 2;
    else if (key.alignment & Qt::AlignBottom)
        top += key.area.height() - height;
    m_layoutOrigin = QPointF(key.area.left(), std::max<qreal>(key.area.top(), top));
}

QRect TypingLabel::typedBand(const QTextLine &row, int from, int to) const {
    // Whole pixels: rows and letters that follow each other never share one, and a letter's
    // cell is exactly what the paint of the row adds when that letter is typed.
    const int top = qFloor(m_layoutOrigin.y() + row.y());
    const int bottom = qFloor(m_layoutOrigin.y() + row.y() + row.height());
    const int left = qRound(m_layoutOrigin.x() + row.cursorToX(from));
    const int right = qRound(m_layoutOrigin.x() + row.cursorToX(to));
    return QRect(QPoint(std::min(left, right), top), QPoint(std::max(left, right) - 1, bottom - 1));
}

QRect TypingLabel::letterRect(int index) const {
    if (index < 0 || index >= m_full.size()) return {};
    layOut();
    const QTextLine row = m_layout.lineForTextPosition(index);
    return row.isValid() ? typedBand(row, index, index + 1) : QRect();
}

void TypingLabel::paintEvent(QPaintEvent *) {
    if (m_shown == 0) return;
    layOut();
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   foregroundRole()));
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine row = m_layout.lineAt(i);
        if (row.textStart() >= m_shown) break;
        const int typedEnd = std::min(m_shown, row.textStart() + row.textLength());
        painter.save();
        painter.setClipRect(typedBand(row, row.textStart(), typedEnd), Qt::IntersectClip);
        row.draw(&painter, m_layoutOrigin);
        painter.restore();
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
