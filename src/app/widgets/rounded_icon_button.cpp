#include "widgets/rounded_icon_button.h"

#include <QPainter>

RoundedIconButton::RoundedIconButton(int radius, int padding, QWidget *parent)
    : QToolButton(parent), m_radius(radius), m_padding(padding) {
    setAttribute(Qt::WA_Hover);
}

void RoundedIconButton::setColours(const QColor &fill, const QColor &hovered) {
    m_fill = fill;
    m_hovered = hovered;
    update();
}

QSize RoundedIconButton::sizeHint() const {
    return iconSize() + QSize(2 * m_padding, 2 * m_padding);
}

void RoundedIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor block = underMouse() && isEnabled() ? m_hovered : m_fill;
    if (block.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(block);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    const QSize size = iconSize();
    const QRect place(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    icon().paint(&painter, place, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
