#include "widgets/text_area_field.h"

#include "utils/styles.h"

#include <QTimer>

WidgetTextAreaField::WidgetTextAreaField(QWidget *parent) : QPlainTextEdit(parent) {
    setPlaceholderText(QStringLiteral("Type your quick note here. \nIt will appear on all your "
                                      "other devices instantly \U0001F44B"));
    setAccessibleName(QStringLiteral("Note"));
    setAccessibleDescription(
        QStringLiteral("The clip's text; it appears on all your other devices once saved"));
    // Tab moves on to the next control instead of typing a tab into the note.
    setTabChangesFocus(true);
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(11);
    setFont(font);
    viewport()->setAutoFillBackground(false);
    applyTheme();
}

void WidgetTextAreaField::applyTheme() {
    const bool dark = Styles::isDarkThemeInForce();
    const QString sheet =
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 20px; padding: 10px 12px; "
                       "selection-background-color: #66BB00; }"
                       "QPlainTextEdit:focus { border: 2px solid #7ACB00; "
                       "padding: 9px 11px; }")
            .arg(dark ? Styles::darkDialogColor.name() : QStringLiteral("#FFFFFF"),
                 Styles::getSettingTextColor().name(),
                 dark ? QStringLiteral("#3A4650") : QStringLiteral("#D6D6D6"));
    // Setting either again would announce a change and bring us straight back here.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    if (palette().color(QPalette::PlaceholderText) != Styles::secondaryGrey) {
        QPalette p = palette();
        p.setColor(QPalette::PlaceholderText, Styles::secondaryGrey);
        setPalette(p);
    }
}

bool WidgetTextAreaField::event(QEvent *event) {
    if (event->type() == QEvent::PaletteChange)
        QTimer::singleShot(0, this, [this] { applyTheme(); });
    return QPlainTextEdit::event(event);
}
