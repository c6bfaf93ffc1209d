#pragma once

#include <QColor>
#include <QPushButton>

// A button drawn as a filled, rounded block with its label in white: the green buttons of the
// account pages and of the clip editor's unlock prompt. Painted by itself, without a style sheet.
class FilledButton : public QPushButton {
    Q_OBJECT
  public:
    struct Look {
        QColor fill;
        QColor hovered;
        QColor pressed;
        QColor disabled;
        // Around the block while it has the keyboard focus; none when invalid.
        QColor focusBorder;
        int radius = 5;
        int horizontalPadding = 12;
    };

    FilledButton(const QString &label, const Look &look, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    Look m_look;
};
