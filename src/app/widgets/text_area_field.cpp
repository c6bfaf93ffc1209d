#include "widgets/text_area_field.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {
const QString wavingHand = QStringLiteral("\U0001F44B");
} // namespace

QString WidgetTextAreaField::hintText() {
    return QStringLiteral("Type your quick note here. \nIt will appear on all your other devices "
                          "instantly ") +
           wavingHand;
}

WidgetTextAreaField::WidgetTextAreaField(QWidget *parent) : QPlainTextEdit(parent) {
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

void WidgetTextAreaField::paintEvent(QPaintEvent *event) {
    QPlainTextEdit::paintEvent(event);
    // Nor while an input method is composing the first characters.
    const QTextLayout *typed = document()->firstBlock().layout();
    if (!document()->isEmpty() || (typed && !typed->preeditAreaText().isEmpty())) return;
    // Where the text edit would put its own hint: at the document's margin, wrapped to the width.
    const qreal margin = document()->documentMargin();
    const QRectF area = QRectF(viewport()->rect()).adjusted(margin, margin, -margin, 0);
    QString words = hintText();
    words.chop(wavingHand.size());
    words.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(words, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    layout.draw(&painter, area.topLeft());
    // The emoji after the last word, one line high; on a line of its own when it does not fit.
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    const int side = qRound(last.ascent() + last.descent());
    // After the space before it too, which a line's natural width leaves out on some systems.
    QPointF at(last.cursorToX(last.textStart() + last.textLength()),
               last.y() + (last.height() - side) / 2);
    if (at.x() + side > area.width()) at = QPointF(0, at.y() + last.height());
    const qreal ratio = devicePixelRatioF();
    if (m_wavingHand.isNull() || m_wavingHand.deviceIndependentSize() != QSizeF(side, side) ||
        m_wavingHand.devicePixelRatio() != ratio)
        m_wavingHand =
            assetPixmap(QStringLiteral("assets/images/wavingHand.png"), QSize(side, side), ratio);
    painter.drawPixmap(area.topLeft() + at, m_wavingHand);
}
