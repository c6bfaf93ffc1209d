#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// The highest pixel ratio of the screens attached now. A picture made at it is sharp on each of
// them and holds no more pixels than the densest one shows: a picture made at twice an ordinary
// screen's ratio holds four times the memory and is scaled down again at every paint.
qreal screenPixelRatio();

// A picture from the assets folder scaled to fit `size` and drawn in one colour (icons that follow
// a tint), sharp on screens up to `devicePixelRatio`.
QPixmap tintedPixmap(const QString &assetPath, const QSize &size, const QColor &color,
                     qreal devicePixelRatio = screenPixelRatio());
// A picture from the assets folder scaled to fit `size`, sharp on screens up to
// `devicePixelRatio`.
QPixmap assetPixmap(const QString &assetPath, const QSize &size,
                    qreal devicePixelRatio = screenPixelRatio());
