/*
 * Draws an open arc that a timer turns step by step; the show and hide events start and stop it.
 */
#include "widgets/loading_spinner.h"

#include <QPainter>

LoadingSpinner::LoadingSpinner(const QColor &color, QWidget *parent)
    : QWidget(parent), m_color(color) {
    setFixedSize(36, 36);
    setAccessibleName(QStringLiteral("Loading"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 36 steps of 16 ms make one turn, about 0.58 seconds.
        m_angle = (m_angle + 10) % 360;
        update();
    });
}

void LoadingSpinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void LoadingSpinner::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void LoadingSpinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 3.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts sixteenths of a degree counter-clockwise, so the minus turns it clockwise.
    painter.drawArc(QRectF(4, 4, width() - 8, height() - 8), -m_angle * 16, 280 * 16);
}
