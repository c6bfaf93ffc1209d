#pragma once

#include <QColor>
#include <QPlainTextEdit>

// The note area of the clip editor: multi-line, top aligned, rounded by 20, with a two-line hint
// and a thin outline (accent green while focused) so that a first-time user sees where to type.
class WidgetTextAreaField : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit WidgetTextAreaField(QWidget *parent = nullptr);
    void applyTheme();

  protected:
    bool event(QEvent *event) override;

  private:
    static constexpr qreal cornerRadius = 20;
    QColor m_background;
    QColor m_outline;
};
