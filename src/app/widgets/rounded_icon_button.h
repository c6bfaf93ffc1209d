#pragma once

#include <QColor>
#include <QToolButton>

// An icon on a rounded block: the toast's close cross, the list's refresh button. The block is
// `fill` (transparent for none), or `hovered` under the mouse. Painted by itself, without a style
// sheet.
class RoundedIconButton : public QToolButton {
    Q_OBJECT
  public:
    RoundedIconButton(int radius, int padding, QWidget *parent = nullptr);

    void setColours(const QColor &fill, const QColor &hovered);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    int m_radius;
    int m_padding;
    QColor m_fill = Qt::transparent;
    QColor m_hovered = Qt::transparent;
};
