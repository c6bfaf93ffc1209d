/*
 * Draws the rounded dialog surface and sizes it as a fraction of the window around it. On a parent
 * change the frame installs itself as event filter on its new top-level window; each resize there
 * hands the width to applyWindowWidth() and makes the layout ask for the size hint again.
 */
#include "widgets/dialog_frame.h"

#include "core/window_sizes.h"
#include "utils/styles.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

namespace {
constexpr int cornerRadius = 8;
} // namespace

DialogFrame::DialogFrame(double widthFactor, QWidget *parent)
    : QWidget(parent), m_widthFactor(widthFactor) {
    // Painted by us (rounded corners), so the scrim shows through the corners.
    setAttribute(Qt::WA_TranslucentBackground);
    // Whatever background an enclosing layer's style sheet hands down stops here: inside the
    // dialog only our own colours are painted.
    setStyleSheet(QStringLiteral("background: transparent;"));
}

int DialogFrame::windowWidth() const {
    return m_window ? m_window->width() : 0;
}

// Wrapped text needs more height when narrow, so the layout is asked for this exact width if it
// supports that.
int DialogFrame::heightForContentWidth(int width) const {
    if (!layout()) return QWidget::sizeHint().height();
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                         : layout()->totalSizeHint().height();
}

QSize DialogFrame::sizeHint() const {
    if (m_widthFactor <= 0) return QWidget::sizeHint();
    // Until the dialog sits in a window, the app's initial window width stands in.
    const int base = windowWidth() > 0 ? windowWidth() : WindowSizes::initial.width();
    const int width =
        qMax(int(base * m_widthFactor), layout() ? layout()->totalMinimumSize().width() : 0);
    return {width, heightForContentWidth(width)};
}

// Equal to the hint, so a layout does not squeeze the dialog below it.
QSize DialogFrame::minimumSizeHint() const {
    return sizeHint();
}

bool DialogFrame::event(QEvent *event) {
    if (event->type() == QEvent::ParentChange) followWindow();
    return QWidget::event(event);
}

void DialogFrame::followWindow() {
    QWidget *top = window();
    // Without a parent, the dialog is its own window and there is nothing to follow.
    if (top == this || top == m_window) return;
    // m_window is a QPointer, so it is null here if the old window was destroyed.
    if (m_window) m_window->removeEventFilter(this);
    m_window = top;
    m_window->installEventFilter(this);
    applyWindowWidth(m_window->width());
    updateGeometry();
}

bool DialogFrame::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Resize) {
        applyWindowWidth(m_window->width());
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void DialogFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Styles::getDialogBackgroundColor());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}
