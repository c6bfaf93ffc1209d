#pragma once

#include <QColor>
#include <QPixmap>
#include <QPlainTextEdit>

// The note area of the clip editor: multi-line, top aligned, rounded by 20, with a two-line hint
// and a thin outline (accent green while focused) so that a first-time user sees where to type.
class WidgetTextAreaField : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit WidgetTextAreaField(QWidget *parent = nullptr);
    void applyTheme();
    // The hint shown while the note is empty, as written: its last character is an emoji, which
    // is drawn from a picture of ours (the fonts here have none, and looking for one through every
    // fallback font holds the first frame back).
    static QString hintText();

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    static constexpr qreal cornerRadius = 20;
    QColor m_background;
    QColor m_outline;
    QPixmap m_wavingHand;
};
