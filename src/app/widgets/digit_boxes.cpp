/*
 * Runs a code entry made of four one-digit boxes. A text change in a box goes, with the box after
 * it, to the callback given to makeRow, and moveFocus turns those two values into the next focus
 * position. A pasted code goes to a second callback instead, and fill spreads such a code over the
 * row. The functions share only the array of boxes, so makeRow must fill it first.
 */
#include "widgets/digit_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>

WidgetDigitBox::WidgetDigitBox(WidgetDigitBox *nextController, CodeChanged onCodeChanged,
                               QWidget *parent)
    : QLineEdit(parent), m_next(nextController), m_onCodeChanged(std::move(onCodeChanged)) {
    setMaxLength(1);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), this));
    setInputMethodHints(Qt::ImhDigitsOnly);
    setAlignment(Qt::AlignCenter);
    setFixedSize(55, 70);
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(30);
    setFont(font);
    setStyleSheet(QStringLiteral(
        "QLineEdit { background: #EEEEEE; color: black; border: 2px solid transparent; "
        "border-radius: 5px; padding: 0; }"
        "QLineEdit:focus { border: 2px solid #7ACB00; }"));
    // textChanged also fires for setText, so the digits that fill changes are reported here too.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_onCodeChanged) m_onCodeChanged(text, m_next);
    });
}

void WidgetDigitBox::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste) && m_onPasted) {
        const QString pasted = QApplication::clipboard()->text().trimmed();
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        // Any other clipboard text falls through to QLineEdit, where the length limit and the
        // validator apply.
        if (fourDigits.match(pasted).hasMatch()) {
            m_onPasted(pasted);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Selecting waits for the event loop, since the mouse press of a click would otherwise clear the
// selection again.
void WidgetDigitBox::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // A digit typed into a filled box replaces it.
    // Only while the box still has the focus: a fast typist has moved on by then.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

QHBoxLayout *FourDigitCode::makeRow(Boxes &boxes, QWidget *parent,
                                    WidgetDigitBox::CodeChanged changed,
                                    std::function<void(const QString &code)> pasted) {
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->addStretch(1);
    // Made last to first, so each box knows the one after it.
    WidgetDigitBox *next = nullptr;
    for (int i = 3; i >= 0; --i) {
        boxes[i] = new WidgetDigitBox(next, changed, parent);
        boxes[i]->setObjectName(QStringLiteral("digitBox%1").arg(i + 1));
        boxes[i]->setAccessibleName(QStringLiteral("Digit %1").arg(i + 1));
        boxes[i]->setOnCodePasted(pasted);
        next = boxes[i];
    }
    for (WidgetDigitBox *box : boxes)
        row->addWidget(box);
    row->addStretch(1);
    return row;
}

// Empty boxes leave no gap: 1, empty, 3, 4 gives "134", so only a length of four means a complete
// code.
QString FourDigitCode::text(const Boxes &boxes) {
    QString code;
    for (WidgetDigitBox *box : boxes)
        code += box->text();
    return code;
}

void FourDigitCode::moveFocus(const Boxes &boxes, const QString &text, WidgetDigitBox *next) {
    if (text.size() == 1) {
        if (next) next->setFocus(Qt::TabFocusReason);
        return;
    }
    // Emptied: back to the box before, unless this is the first box.
    if (next == boxes[1]) return;
    // The emptied box sits one before `next`, or is the last when `next` is null. With next =
    // boxes[3], index is 2 and the focus goes to boxes[1].
    const int index =
        next ? int(std::find(boxes.begin(), boxes.end(), next) - boxes.begin()) - 1 : 3;
    if (index >= 1) boxes[index - 1]->setFocus(Qt::BacktabFocusReason);
}

void FourDigitCode::fill(const Boxes &boxes, const QString &code) {
    for (int i = 0; i < 4 && i < code.size(); ++i)
        boxes[i]->setText(code.mid(i, 1));
    // Set last, so it overrides focus moves made by the change callbacks above.
    boxes[3]->setFocus(Qt::OtherFocusReason);
}
