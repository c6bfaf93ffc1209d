/*
 * Draws one platform's name with a bar below it that is filled from the left by the platform's
 * share. setData stores the values as given, renews the accessible texts and asks for a repaint.
 * Both the spoken and the painted share go through clampedFraction, so they agree, while
 * percentage() still returns the raw value.
 */
#include "screens/home/settings/usage/widget_precentage_indicator.h"

#include "utils/extension.h"
#include "utils/styles.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr int labelHeight = 20;
constexpr int gap = 6;
constexpr int barHeight = 16;
// This is more than half of the 16 px height, so Qt limits it to 8 and the track ends in half
// circles.
constexpr qreal barRadius = 10;

QFont labelFont() {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(14);
    return font;
}

double clampedFraction(double value) {
    // The service's percentage is read as a number; a value outside 0..100 (or none at all)
    // must not paint outside the track.
    if (std::isnan(value)) return 0.0;
    // NaN must be gone by now: it compares false with both bounds, so clamp would return it
    // unchanged.
    return std::clamp(value, 0.0, 1.0);
}
} // namespace

WidgetPrecentageIndicator::WidgetPrecentageIndicator(const QString &OS, double percentage,
                                                     QWidget *parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setData(OS, percentage);
}

QString WidgetPrecentageIndicator::label() const {
    return StringExtension::capitalize(m_os);
}

void WidgetPrecentageIndicator::setData(const QString &OS, double percentage) {
    m_os = OS;
    m_percentage = percentage;
    setAccessibleName(label());
    // Rounded to a whole number: 0.375 is read out as 38 %, and 1.2 as 100 %.
    setAccessibleDescription(
        QStringLiteral("%1 % of your clips").arg(qRound(clampedFraction(percentage) * 100)));
    update();
}

QSize WidgetPrecentageIndicator::sizeHint() const {
    // The height is 20 + 6 + 16 = 42, and the fixed vertical policy holds the row to it.
    return {240, labelHeight + gap + barHeight};
}

QSize WidgetPrecentageIndicator::minimumSizeHint() const {
    return {80, labelHeight + gap + barHeight};
}

void WidgetPrecentageIndicator::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(labelFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), labelHeight), Qt::AlignLeft | Qt::AlignVCenter, label());

    const QRectF track(0, labelHeight + gap, width(), barHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB8, 0xC7, 0xCB));
    painter.drawRoundedRect(track, barRadius, barRadius);
    const double fraction = clampedFraction(m_percentage);
    if (fraction <= 0.0) return;
    // The fill keeps the track's rounded ends: clip the filled part to the track's shape.
    QPainterPath shape;
    shape.addRoundedRect(track, barRadius, barRadius);
    painter.setClipPath(shape);
    QRectF filled = track;
    // Small shares need the clip most: 1 % of 240 px is a 2.4 px sliver, which would otherwise
    // stick out past the track's rounded end.
    filled.setWidth(track.width() * fraction);
    painter.setBrush(Styles::accentGreen);
    painter.drawRoundedRect(filled, barRadius, barRadius);
}
