#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small turning arc for a screen body that waits for the service. It turns only while shown,
// so a hidden spinner costs no wake-ups.
class LoadingSpinner : public QWidget {
    Q_OBJECT
  public:
    explicit LoadingSpinner(const QColor &color, QWidget *parent = nullptr);

    bool isSpinning() const { return m_timer.isActive(); }

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor m_color;
    QTimer m_timer;
    int m_angle = 0;
};
