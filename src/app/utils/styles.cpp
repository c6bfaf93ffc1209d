#include "utils/styles.h"

// The theme in force is the theme holder's; the context owns it.
#include "core/app_context.h"
#include "data/providers/theme_provider.h"

namespace {
ThemeData makeTheme(bool dark) {
    ThemeData theme;
    theme.name = dark ? QStringLiteral("dark") : QStringLiteral("light");
    theme.dark = dark;
    const QColor window = dark ? QColor(0x1E, 0x1F, 0x24) : QColor(0xF7, 0xF8, 0xFA);
    const QColor base = dark ? QColor(0x2A, 0x2B, 0x31) : QColor(Qt::white);
    const QColor text = dark ? QColor(0xEC, 0xEC, 0xF0) : QColor(0x1F, 0x23, 0x2B);
    const QColor accent(0x4C, 0x6F, 0xFF);
    QPalette &p = theme.palette;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Button, base);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText,
               dark ? QColor(0x8A, 0x8C, 0x96) : QColor(0x9A, 0x9D, 0xA6));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    theme.styleSheet = QStringLiteral("QToolTip { color: %1; background: %2; border: 0; }")
                           .arg(text.name(), base.name());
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
// Before the holders exist (and in widget tests without them) the light theme is in force.
bool darkThemeInForce() {
    return appContext().hasHolders() && appContext().themeProvider().isDark();
}
} // namespace

QColor Styles::getSettingTextColor() {
    return darkThemeInForce() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor Styles::getDialogBackgroundColor() {
    return darkThemeInForce() ? darkDialogColor : QColor(Qt::white);
}
