#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// A theme: the palette and style sheet applied to the whole window, plus the named colours the
// screens paint with.
struct ThemeData {
    QString name;
    bool dark = false;
    QPalette palette;
    QString styleSheet;
};

namespace Styles {
const ThemeData &lightTheme();
const ThemeData &darkTheme();
} // namespace Styles
