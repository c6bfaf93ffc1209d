/*
 * Draws the application's vertical scroll bars as a slim rounded handle and its tooltips as plain
 * filled rectangles, leaving everything else to the proxied base style. Applying a theme installs
 * the style if needed and hands it the handle colour, which painting reads later. Metrics,
 * geometry and painting share one test for a vertical bar, so horizontal bars keep the base look
 * throughout. Painting takes the handle from the same geometry code that answers Qt's sub-control
 * queries, so the drawn handle is also the one the mouse grabs.
 */
#include "widgets/window_style.h"

#include "utils/styles.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

namespace {
constexpr int barWidth = 8;
constexpr int minimumHandle = 24;
constexpr int tipPadding = 4;

// Null for a null option, another option type or a horizontal bar, so callers need no check of
// their own before falling back to the base style.
const QStyleOptionSlider *verticalBar(const QStyleOption *option) {
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    return bar && bar->orientation == Qt::Vertical ? bar : nullptr;
}
} // namespace

void WindowStyle::apply(const ThemeData &theme) {
    // A later theme change finds the style already installed and only replaces its colour and the
    // palettes.
    auto *style = dynamic_cast<WindowStyle *>(QApplication::style());
    if (!style) {
        style = new WindowStyle; // the program owns it from here
        QApplication::setStyle(style);
    }
    style->m_handle = theme.scrollHandleColor;
    QApplication::setPalette(theme.palette);
    QToolTip::setPalette(theme.palette);
}

int WindowStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                             const QWidget *widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
        // Asked without an option by scroll areas laying out their vertical bar.
        if (!option || verticalBar(option)) return barWidth;
        break;
    case PM_ScrollBarSliderMin:
        if (verticalBar(option)) return minimumHandle;
        break;
    case PM_ToolTipLabelFrameWidth:
        return tipPadding;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int WindowStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const {
    // Tooltips are plain rectangles: no mask, no rounded frame of the platform's.
    if (hint == SH_ToolTip_Mask) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect WindowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                  SubControl subControl, const QWidget *widget) const {
    const QStyleOptionSlider *bar = control == CC_ScrollBar ? verticalBar(option) : nullptr;
    if (!bar) return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect area = bar->rect;
    const int length = area.height();
    // Widened before subtracting, since the span between two int limits can exceed int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    // The handle takes the page's share of the whole content: length 200, range 900 and page 100
    // give 200 * 100 / 1000 = 20, which the next line raises to 24.
    int handle = range > 0 ? int(qint64(length) * bar->pageStep / (range + bar->pageStep)) : length;
    // A bar shorter than 24 lowers the minimum to its own length, so the bounds never cross and
    // the handle never outgrows the bar.
    handle = qBound(qMin(minimumHandle, length), handle, length);
    // The handle travels only over the length it leaves free: 200 - 24 = 176 in the example above,
    // so at the maximum it ends flush with the bar.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handle, bar->upsideDown);
    switch (subControl) {
    case SC_ScrollBarSlider:
        return {area.x(), area.y() + start, area.width(), handle};
    case SC_ScrollBarSubPage:
        return {area.x(), area.y(), area.width(), start};
    case SC_ScrollBarAddPage:
        return {area.x(), area.y() + start + handle, area.width(), length - start - handle};
    case SC_ScrollBarGroove:
        return area;
    default:
        return {}; // no arrow buttons
    }
}

void WindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     QPainter *painter, const QWidget *widget) const {
    const QStyleOptionSlider *bar = control == CC_ScrollBar ? verticalBar(option) : nullptr;
    if (!bar) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (bar->maximum <= bar->minimum) return; // nothing to scroll: the groove shows nothing
    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_handle);
    painter->drawRoundedRect(QRectF(handle), barWidth / 2.0, barWidth / 2.0);
    painter->restore();
}

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const {
    if (element == PE_PanelTipLabel) {
        painter->fillRect(option->rect, option->palette.toolTipBase());
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
