#include "widgets/text_area_field.h"

#include "utils/styles.h"

#include <QPainter>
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
    setFrameShape(QFrame::NoFrame);
    // The outline's pixel, then the room between it and the text.
    setContentsMargins(1, 1, 1, 1);
    setViewportMargins(12, 10, 12, 10);
    applyTheme();
}

void WidgetTextAreaField::applyTheme() {
    const bool dark = Styles::isDarkThemeInForce();
    m_background = dark ? Styles::darkDialogColor : QColor(Qt::white);
    m_outline = dark ? QColor(0x3A, 0x46, 0x50) : QColor(0xD6, 0xD6, 0xD6);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Styles::getSettingTextColor());
    colours.setColor(QPalette::Highlight, QColor(0x66, 0xBB, 0x00));
    colours.setColor(QPalette::PlaceholderText, Styles::secondaryGrey);
    // Setting the same palette again would announce a change and bring us straight back here.
    if (colours != palette()) setPalette(colours);
    update();
}

bool WidgetTextAreaField::event(QEvent *event) {
    if (event->type() == QEvent::PaletteChange)
        QTimer::singleShot(0, this, [this] { applyTheme(); });
    if (event->type() == QEvent::Paint) {
        // The block around the text (the viewport draws the text over it): rounded by 20, a
        // one-pixel outline, two pixels of accent green while focused.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const qreal line = focused ? 2 : 1;
        painter.setPen(QPen(focused ? Styles::accentGreen : m_outline, line));
        painter.setBrush(m_background);
        const QRectF block = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
        painter.drawRoundedRect(block, cornerRadius - line / 2, cornerRadius - line / 2);
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QPlainTextEdit::event(event);
}
