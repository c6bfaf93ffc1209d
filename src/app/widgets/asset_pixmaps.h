#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// A picture from the assets folder scaled to fit `size` and drawn in one colour (icons that follow
// a tint), sharp on screens up to `devicePixelRatio`.
QPixmap tintedPixmap(const QString &assetPath, const QSize &size, const QColor &color,
                     qreal devicePixelRatio = 2.0);
// A picture from the assets folder scaled to fit `size`, sharp on high-density screens.
QPixmap assetPixmap(const QString &assetPath, const QSize &size, qreal devicePixelRatio = 2.0);
