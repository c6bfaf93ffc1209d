#pragma once

#include <QLabel>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

// A line typed out letter by letter. When complete it stays for `pause` and types out again,
// up to `repeats` times in all (1 = once). A click shows the whole line at once and ends the
// waiting.
//
// The label holds its whole line as its text, so its size (and what a screen reader reads) is
// that of the whole line from the start: typing never re-lays out the page. The whole line is
// laid out once per size, and a letter repaints only its own cell of that layout: no word jumps
// to the next row while it grows, and consecutive letters touch separate pixels, so the window
// system never has to finish showing one letter before the next is drawn. It ticks only while it
// can be seen and stops for good after the last run. Every line that is typing advances on one
// shared clock, so two lines on screen cost one wake-up a letter.
class TypingLabel : public QLabel {
    Q_OBJECT
  public:
    static constexpr int letterIntervalMs = 45;

    TypingLabel(const QString &fullText, int repeats, int pauseMs, QWidget *parent = nullptr);
    ~TypingLabel() override;

    QString fullText() const { return m_full; }
    // The part typed so far.
    QString shownText() const { return m_full.left(m_shown); }
    bool isComplete() const { return m_shown >= m_full.size(); }
    // The last run is complete: nothing will move any more.
    bool isFinished() const { return isComplete() && !m_pausing && m_run >= m_repeats; }
    int runsStarted() const { return m_run; }
    // One step of the animation (what the timer runs), callable directly.
    void tick();
    void showWhole();
    // Waiting for its next step: a letter on the shared clock, or the rest between runs.
    bool isTicking() const;
    // How long the next step is away: a letter's time while typing, the rest between runs.
    int nextStepMs() const { return m_pausing ? m_pauseMs : letterIntervalMs; }
    // Starts typing from the first letter (a new run).
    void restart();
    // Where the letter at `index` is drawn, in the label's pixels (empty past the end).
    QRect letterRect(int index) const;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    // Waits for the next step (a letter, or the rest when pausing), only while it can be seen.
    void scheduleNextStep();
    void stopTicking();
    // Lays out the whole line for the current size, font and alignment, if any of them changed.
    void layOut() const;
    // The pixels of a row that its letters `from` to `to` (not included) are drawn in.
    QRect typedBand(const QTextLine &row, int from, int to) const;

    QString m_full;
    int m_repeats;
    int m_pauseMs;
    int m_shown = 0;
    int m_run = 0;
    bool m_pausing = false;
    QTimer m_pauseTimer;

    struct LayoutKey {
        QRect area;
        QFont font;
        Qt::Alignment alignment;
        bool wordWrap = false;
        bool operator==(const LayoutKey &) const = default;
    };
    mutable QTextLayout m_layout;
    mutable LayoutKey m_laidOutFor;
    mutable QPointF m_layoutOrigin;
};

// A heading whose letters rise and fall in a wave that runs through them; the wave runs
// `runs` times without pause, then the heading stands still.
class WavyTextLabel : public QWidget {
    Q_OBJECT
  public:
    WavyTextLabel(const QString &text, const QFont &font, const QColor &color, int runs = 3,
                  QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool isRunning() const { return m_timer.isActive(); }
    void tick();
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QString m_text;
    QColor m_color;
    int m_runs;
    int m_step = 0;
    QTimer m_timer;
};

namespace TextAnimator {
// The clock the typing lines share; it runs only while some line is typing.
const QTimer &typingClock();
// The typing line of the welcome panel and the splash screen.
TypingLabel *animationTypingText(const QString &text, int repeats, QWidget *parent);
// The wave of the sign-up heading.
WavyTextLabel *animationWavyText(const QString &text, const QFont &font, const QColor &color,
                                 QWidget *parent);
} // namespace TextAnimator
