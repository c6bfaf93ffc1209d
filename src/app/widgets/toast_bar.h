#pragma once

#include "widgets/rounded_icon_button.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

// The floating bar at the bottom of the main window that draws the toast queue's current toast:
// green for success, red for errors, with a close icon. It floats over the routes, so toasts
// stay visible above dialogs and the progress overlay.
class ToastBar : public QWidget {
    Q_OBJECT
  public:
    static inline const QColor successColor{0x7A, 0xCB, 0x00};
    static inline const QColor errorColor{0xF4, 0x43, 0x36};

    // Floats over `host` and follows its size.
    explicit ToastBar(QWidget *host);

    QString text() const;
    QColor backgroundColor() const { return m_background; }
    QToolButton *closeButton() const { return m_close; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void refresh();
    void place();

    QLabel *m_message = nullptr;
    RoundedIconButton *m_close = nullptr;
    QColor m_background = successColor;
};
