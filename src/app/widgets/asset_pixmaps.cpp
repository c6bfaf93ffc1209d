#include "widgets/asset_pixmaps.h"

#include "core/assets.h"

#include <QGuiApplication>
#include <QPainter>

qreal screenPixelRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap assetPixmap(const QString &assetPath, const QSize &size, qreal devicePixelRatio) {
    QPixmap source = Assets::pixmap(assetPath, size * devicePixelRatio);
    if (source.isNull()) return {};
    // A picture already of the size asked for is used as it is: scaling would share it, and
    // marking the shared copy's pixel ratio would copy the pixels once more.
    if (source.size() != size * devicePixelRatio)
        source =
            source.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    source.setDevicePixelRatio(devicePixelRatio);
    return source;
}

QPixmap tintedPixmap(const QString &assetPath, const QSize &size, const QColor &color,
                     qreal devicePixelRatio) {
    QPixmap pixmap = assetPixmap(assetPath, size, devicePixelRatio);
    if (pixmap.isNull()) return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}
