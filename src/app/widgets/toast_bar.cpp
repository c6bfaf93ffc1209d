#include "widgets/toast_bar.h"

#include "core/assets.h"
#include "core/desktop_toast.h"
#include "utils/alerts.h"
#include "widgets/cross_icon.h"
#include "widgets/rounded_icon_button.h"
#include "widgets/text_colour.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
// Room around the card for its soft shadow.
constexpr int shadowMargin = 8;
// Counted from the visible card to the host's edge, so place() subtracts the shadow margin that
// the widget already includes.
constexpr int hostMargin = 16;
constexpr int maxCardWidth = 640;
constexpr int cornerRadius = 5;

} // namespace

ToastBar::ToastBar(QWidget *host) : QWidget(host) {
    setObjectName(QStringLiteral("toastBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(shadowMargin + 16, shadowMargin + 10, shadowMargin + 8,
                               shadowMargin + 10);
    layout->setSpacing(12);

    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(14);
    m_message->setFont(font);
    setTextColour(m_message, Qt::white);
    layout->addWidget(m_message, 1);

    m_close = new RoundedIconButton(12, 4, this);
    m_close->setObjectName(QStringLiteral("toastClose"));
    m_close->setIcon(crossIcon(Qt::white, devicePixelRatioF()));
    m_close->setIconSize(QSize(16, 16));
    m_close->setFixedSize(27, 27);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    // Taking focus away from a text field the user is typing in would be worse than a mouse-only
    // close icon: the toast goes by itself anyway.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setColours(Qt::transparent, QColor(255, 255, 255, 40));
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_close, &QToolButton::clicked, this, [] { DesktopToast::queue().dismissCurrent(); });

    host->installEventFilter(this);
    connect(&DesktopToast::queue(), &DesktopToast::currentChanged, this, &ToastBar::refresh);
    refresh();
}

QString ToastBar::text() const {
    return m_message->text();
}

void ToastBar::refresh() {
    const std::optional<Toast> toast = DesktopToast::queue().current();
    if (!toast) {
        hide();
        return;
    }
    // A toast can come before the window's first frame, while the fonts are still loading.
    Assets::fontsLoaded();
    // Toasts posted straight to the queue are not cut by the alert entry point.
    m_message->setText(Utils::elideForDisplay(toast->message));
    m_background = toast->kind == ToastKind::Error ? errorColor : successColor;
    place();
    show();
    raise();
    update();
}

// A 500-pixel host gives a 484-pixel widget with a 468-pixel card, 16 pixels from either side. A
// 1000-pixel host reaches the limit: 656 for the widget, 640 for the card, centred at x = 172.
void ToastBar::place() {
    QWidget *host = parentWidget();
    if (!host) return;
    const int width =
        qMin(host->width() - 2 * (hostMargin - shadowMargin), maxCardWidth + 2 * shadowMargin);
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                     : layout()->sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - (hostMargin - shadowMargin),
                width, height);
}

bool ToastBar::eventFilter(QObject *watched, QEvent *event) {
    // A hidden bar is placed when next shown: measuring its text would read fonts for nothing.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QWidget::eventFilter(watched, event);
}

void ToastBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card =
        QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    // A soft raised look: a few widening, fading rounded outlines, heavier below the card.
    painter.setPen(Qt::NoPen);
    // Runs from the widest outline to the narrowest, so the faint layers add up towards the card.
    // The shift of 2 pixels makes the shadow reach further below than above.
    for (int i = shadowMargin; i > 0; --i) {
        QPainterPath path;
        path.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), cornerRadius + i,
                            cornerRadius + i);
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawPath(path);
    }
    painter.setBrush(m_background);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}
