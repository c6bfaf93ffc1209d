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

// Selected navigation icons and labels, radio buttons and checkboxes.
inline const QColor brandGreen{0xA7, 0xD2, 0x2A};
// Page background (primary colour) in the dark theme.
inline const QColor darkPrimaryColor{0x10, 0x1D, 0x25};
// Secondary grey text.
inline const QColor secondaryGrey{0x99, 0x99, 0x99};
// Selection indicator of the navigation bar: #8AD134 at 20 % opacity.
inline const QColor lightNavbarIndicatorColor{0x8A, 0xD1, 0x34, 51};
// Fill of the stateful text field in the light theme: #232D36 at 5 % opacity.
inline const QColor darkTextFormFieldColor{0x23, 0x2D, 0x36, 13};

// Headings and messages of dialogs: white while the dark theme is in force, black otherwise.
QColor getSettingTextColor();
// Dialogs and prompts: #232D36 while the dark theme is in force, white otherwise.
QColor getDialogBackgroundColor();
} // namespace Styles
