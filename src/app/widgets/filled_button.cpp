/*
 * Paints a push button entirely from the colours and measures in its Look; QPushButton's own
 * painting is never called, so the style and an icon have no effect on what is drawn.
 */
#include "widgets/filled_button.h"

#include <QPainter>
#include <QPainterPath>

FilledButton::FilledButton(const QString &label, const Look &look, QWidget *parent)
    : QPushButton(label, parent), m_look(look) {
    // Repaints the button when the pointer enters or leaves, which the hovered colour depends on.
    setAttribute(Qt::WA_Hover);
}

// Padding is added to the width only, so a taller block needs its height set from outside.
QSize FilledButton::sizeHint() const {
    return QFontMetrics(font()).size(Qt::TextShowMnemonic, text()) +
           QSize(2 * m_look.horizontalPadding, 0);
}

void FilledButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The first match wins: a disabled button under the pointer keeps its disabled colour.
    const QColor fill = !isEnabled()  ? m_look.disabled
                        : isDown()    ? m_look.pressed
                        : underMouse() ? m_look.hovered
                                       : m_look.fill;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
    if (hasFocus() && m_look.focusBorder.isValid()) {
        painter.setPen(QPen(m_look.focusBorder, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_look.radius - 1,
                                m_look.radius - 1);
    }
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect().adjusted(m_look.horizontalPadding, 0, -m_look.horizontalPadding, 0),
                     Qt::AlignCenter | Qt::TextSingleLine, text());
}
