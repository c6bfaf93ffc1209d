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

// Buttons, toasts, focused borders and bars.
inline const QColor accentGreen{0x7A, 0xCB, 0x00};
// Destructive buttons ("Delete", "Yes" of removals, "Exit" of a forced update).
inline const QColor destructiveColor{0xF3, 0x6F, 0x56};
// Dialogs and settings pages in the dark theme.
inline const QColor darkDialogColor{0x23, 0x2D, 0x36};

// Headings and messages of dialogs: white while the dark theme is in force, black otherwise.
QColor getSettingTextColor();
// Dialogs and prompts: #232D36 while the dark theme is in force, white otherwise.
QColor getDialogBackgroundColor();
} // namespace Styles
