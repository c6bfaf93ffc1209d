#pragma once

#include <QLineEdit>

#include <array>
#include <functional>

class QHBoxLayout;

// One box of a four-digit code: one digit at most, anything else is dropped. On every change it
// reports the new text and its next box to the owner, which moves the focus.
class WidgetDigitBox : public QLineEdit {
    Q_OBJECT
  public:
    using CodeChanged = std::function<void(const QString &text, WidgetDigitBox *nextController)>;
    // A pasted code of exactly four digits goes to the owner, which fills the whole row.
    using CodePasted = std::function<void(const QString &code)>;

    WidgetDigitBox(WidgetDigitBox *nextController, CodeChanged onCodeChanged,
                   QWidget *parent = nullptr);

    WidgetDigitBox *nextController() const { return m_next; }
    void setOnCodePasted(CodePasted handler) { m_onPasted = std::move(handler); }

    QSize sizeHint() const override { return {55, 70}; }

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

  private:
    WidgetDigitBox *m_next;
    CodeChanged m_onCodeChanged;
    CodePasted m_onPasted;
};

// The row of four digit boxes of the code pages: the code typed so far, the focus moving along
// the row as digits come and go, and a whole code filled in at once.
namespace FourDigitCode {
using Boxes = std::array<WidgetDigitBox *, 4>;
// Makes the four boxes into `boxes`, centred in the returned row; each change goes to
// `changed`, a pasted four-digit code to `pasted`.
QHBoxLayout *makeRow(Boxes &boxes, QWidget *parent, WidgetDigitBox::CodeChanged changed,
                     std::function<void(const QString &code)> pasted);
QString text(const Boxes &boxes);
// After a box changed: a digit moves on to `next`, an emptied box goes back one.
void moveFocus(const Boxes &boxes, const QString &text, WidgetDigitBox *next);
void fill(const Boxes &boxes, const QString &code);
} // namespace FourDigitCode
