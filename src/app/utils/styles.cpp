#include "utils/styles.h"

// The theme in force is the theme holder's; the context owns it.

QFont TextStyle::font() const {
    // A QFont holds no colour, so code that paints with this font has to set the style's colour
    // separately.
    QFont result(family);
    result.setPixelSize(size);
    result.setWeight(weight);
    return result;
}

// Works on a copy, so the shared theme's style stays as it was and calls can be chained.
TextStyle TextStyle::withSize(int pixelSize) const {
    TextStyle copy = *this;
    copy.size = pixelSize;
    return copy;
}

TextStyle TextStyle::withWeight(QFont::Weight value) const {
    TextStyle copy = *this;
    copy.weight = value;
    return copy;
}

// The copy keeps this fixed colour and no longer follows the theme.
TextStyle TextStyle::withColor(const QColor &value) const {
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

// The first arg call fills %1 and %2 together, the next two fill %3 and %4 in turn. HexArgb puts
// alpha first, so opaque black becomes "#ff000000".
QString TextStyle::css() const {
    return QStringLiteral("color: %1; font-family: \"%2\"; font-size: %3px; font-weight: %4;")
        .arg(color.name(QColor::HexArgb), family)
        .arg(size)
        .arg(int(weight));
}

namespace {
TextStyle style(const QColor &color, int size, QFont::Weight weight = QFont::Normal) {
    return TextStyle{color, size, weight, QStringLiteral("Roboto")};
}

ThemeData makeTheme(bool dark) {
    ThemeData theme;
    theme.name = dark ? QStringLiteral("dark") : QStringLiteral("light");
    theme.dark = dark;
    theme.secondaryColor = Styles::accentGreen;
    if (dark) {
        theme.primaryColor = Styles::darkPrimaryColor;
        theme.scaffoldBackgroundColor = Styles::darkPrimaryColor;
        theme.dialogBackgroundColor = Styles::darkPrimaryColor;
        theme.chipColor = Styles::darkDialogColor;
        theme.displayMedium = style(QColor(0xBB, 0xBB, 0xBB), 30);
        theme.displaySmall = style(Styles::secondaryGrey, 15);
        // Not named by the dark theme: the light values, lightened to stay readable.
        theme.titleLarge = style(QColor(0xEE, 0xEE, 0xEE), 26, QFont::Bold);
        theme.titleMedium = style(QColor(0xEE, 0xEE, 0xEE), 18);
        theme.bodyMedium = style(Qt::white, 18);
        theme.bodySmall = style(Qt::black, 15);
        theme.labelMedium = style(Qt::white, 15);
        theme.labelSmall = style(Qt::white, 14);
    } else {
        theme.primaryColor = Qt::white;
        theme.scaffoldBackgroundColor = Qt::white;
        theme.dialogBackgroundColor = Qt::white;
        theme.chipColor = QColor(0xE0, 0xE0, 0xE0);
        theme.displayMedium = style(Styles::secondaryGrey, 30);
        theme.displaySmall = style(Styles::secondaryGrey, 15);
        theme.titleLarge = style(QColor(0x33, 0x33, 0x33), 26, QFont::Bold);
        theme.titleMedium = style(QColor(0x33, 0x33, 0x33), 18);
        theme.bodyMedium = style(Qt::black, 18);
        theme.bodySmall = style(Styles::secondaryGrey, 15);
        theme.labelMedium = style(Qt::black, 15);
        theme.labelSmall = style(Qt::black, 14);
    }

    const QColor text = theme.bodyMedium.color;
    const QColor base = dark ? Styles::darkDialogColor : QColor(Qt::white);
    QPalette &p = theme.palette;
    p.setColor(QPalette::Window, theme.scaffoldBackgroundColor);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, theme.chipColor);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Button, base);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, Styles::accentGreen);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, Styles::accentGreen);
    p.setColor(QPalette::PlaceholderText, dark ? QColor(0x8A, 0x8C, 0x96) : Styles::hintGrey);
    p.setColor(QPalette::ToolTipBase, theme.scaffoldBackgroundColor);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, Styles::secondaryGrey);
    p.setColor(QPalette::Disabled, QPalette::WindowText, Styles::secondaryGrey);
    theme.scrollHandleColor = dark ? QColor(0x3A, 0x47, 0x52) : QColor(0xCF, 0xCF, 0xCF);
    return theme;
}
} // namespace

const ThemeData &Styles::lightTheme() {
    static const ThemeData theme = makeTheme(false);
    return theme;
}

const ThemeData &Styles::darkTheme() {
    static const ThemeData theme = makeTheme(true);
    return theme;
}

namespace {
// Returns the pointer itself by reference, so the setter can assign through it; it starts as null.
const ThemeData *&themeInForce() {
    static const ThemeData *theme = nullptr;
    return theme;
}
} // namespace

// Keeps only the address, so the theme must outlive its time in force; null goes back to the light
// theme. Nothing is repainted or restyled here: applying the palette and style sheet is left to
// the caller.
void Styles::setThemeInForce(const ThemeData *theme) {
    themeInForce() = theme;
}

// Compares addresses, not contents: a copy of the dark theme put in force would count as light.
bool Styles::isDarkThemeInForce() {
    return &currentTheme() == &darkTheme();
}

const ThemeData &Styles::currentTheme() {
    return themeInForce() ? *themeInForce() : lightTheme();
}

// Repeats the family and size in buttonStyle; change both together.
QFont Styles::buttonFont() {
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(14);
    return font;
}

QColor Styles::getSettingTextColor() {
    return isDarkThemeInForce() ? QColor(Qt::white) : QColor(Qt::black);
}

// Differs from the dark theme's own dialogBackgroundColor, which equals its page colour.
QColor Styles::getDialogBackgroundColor() {
    return isDarkThemeInForce() ? darkDialogColor : QColor(Qt::white);
}
