#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

// One named text style of a theme. Screens take a style and change only its size or weight,
// so that the text colour keeps following the theme.
struct TextStyle {
    QColor color;
    int size = 14; // logical pixels
    QFont::Weight weight = QFont::Normal;
    QString family = QStringLiteral("Roboto");

    QFont font() const;
    TextStyle withSize(int pixelSize) const;
    TextStyle withWeight(QFont::Weight value) const;
    TextStyle withColor(const QColor &value) const;
    // "color: ...; font-family: ...; font-size: ...px; font-weight: ..." for a style sheet.
    QString css() const;
};

// A theme: the palette applied to the whole window (tooltips included) and the colour of its
// scroll bars' handles, plus the named colours and text styles the screens paint with.
struct ThemeData {
    QString name;
    bool dark = false;
    QPalette palette;
    QColor scrollHandleColor;

    QColor primaryColor;
    QColor scaffoldBackgroundColor;
    QColor dialogBackgroundColor;
    QColor chipColor;
    QColor secondaryColor;

    TextStyle displayMedium;
    TextStyle displaySmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelMedium;
    TextStyle labelSmall;
};

namespace Styles {
const ThemeData &lightTheme();
const ThemeData &darkTheme();
// The theme in force: the one the theme holder has put in force, the light one before and
// after it.
const ThemeData &currentTheme();
bool isDarkThemeInForce();
void setThemeInForce(const ThemeData *theme);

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
// Spinners and text cursors of the search and note fields.
inline const QColor spinnerGreen{0x66, 0xBB, 0x00};
// The unfocused fill of the account fields and code boxes.
inline const QColor fieldFillColor{0xEE, 0xEE, 0xEE};
// Hints of the account fields.
inline const QColor hintGrey{0xC2, 0xC2, 0xC2};

// The shared button's label: Poppins 14 (its look is BusyButton's).
QFont buttonFont();

// Headings and messages of dialogs: white while the dark theme is in force, black otherwise.
QColor getSettingTextColor();
// Dialogs and prompts: #232D36 while the dark theme is in force, white otherwise.
QColor getDialogBackgroundColor();
} // namespace Styles
