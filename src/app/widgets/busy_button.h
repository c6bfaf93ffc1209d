#pragma once

#include "widgets/filled_button.h"

#include <QPushButton>
#include <QTimer>

// The full-width button of the account pages in the shared button look. While busy it is
// disabled and shows a small white progress circle instead of its label.
class BusyButton : public FilledButton {
    Q_OBJECT
  public:
    explicit BusyButton(const QString &label, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_label;
    bool m_busy = false;
    int m_angle = 0;
    QTimer m_spin;
};

// A small text button in the accent green (the "Register now" kind of link), or in `colour`,
// underlined under the mouse and while it has the keyboard focus.
QPushButton *makeLinkButton(const QString &text, int pixelSize, QWidget *parent,
                            const QColor &colour = QColor(0x7A, 0xCB, 0x00));

// Enter and Return press the focused button on every page, as Space already does; a line edit
// or a list keeps its own Enter. Installed once on the application; later calls do nothing.
namespace ButtonKeys {
void install();
} // namespace ButtonKeys
