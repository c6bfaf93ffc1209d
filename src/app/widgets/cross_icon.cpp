/*
 * Draws the cross into a transparent pixmap sized for the given pixel ratio.
 */
#include "widgets/cross_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon crossIcon(const QColor &colour, qreal devicePixelRatio) {
    const int side = 16;
    // At ratio 2 this holds 32 by 32 real pixels, while the painter still uses 16 by 16
    // coordinates.
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 4), QPointF(side - 4, side - 4));
    painter.drawLine(QPointF(side - 4, 4), QPointF(4, side - 4));
    return QIcon(pixmap);
}
