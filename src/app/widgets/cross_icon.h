#pragma once

#include <QColor>
#include <QIcon>

// A cross of `colour` on a 16 px square, drawn at the screen's resolution: the close and clear
// controls.
QIcon crossIcon(const QColor &colour, qreal devicePixelRatio);
