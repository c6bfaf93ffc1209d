#include "screens/home/settings/devices/widget_device_tile.h"

#include "screens/home/settings/devices/device_utils.h"
#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

WidgetDeviceTile::WidgetDeviceTile(ModelDeviceDetails deviceData, std::function<void()> onActivate,
                                   QWidget *parent)
    : QWidget(parent), m_device(std::move(deviceData)), m_onActivate(std::move(onActivate)) {
    setObjectName(QStringLiteral("deviceTile"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(14);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("deviceIcon"));
    icon->setPixmap(assetPixmap(iconPath(), QSize(40, 40)));
    icon->setFixedSize(40, 40);
    row->addWidget(icon);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    // A long name is cut to the row; the whole of it is the row's tooltip.
    m_title = new ElidedLabel(titleText(), this);
    m_title->setObjectName(QStringLiteral("deviceTitle"));
    m_title->setFont(
        Styles::currentTheme().bodyMedium.withSize(14).withWeight(QFont::Light).font());
    lines->addWidget(m_title);
    auto *date = new QLabel(dateText(), this);
    date->setObjectName(QStringLiteral("deviceDate"));
    QFont dateFont(QStringLiteral("Roboto"));
    dateFont.setPixelSize(12);
    date->setFont(dateFont);
    date->setStyleSheet(QStringLiteral("color: #828282;"));
    lines->addWidget(date);
    row->addLayout(lines, 1);
    setAccessibleName(titleText());
    setAccessibleDescription(QStringLiteral("Unlink this device"));
    setToolTip(titleText());
}

QString WidgetDeviceTile::iconPath() const {
    return Utils::getDeviceIcon(m_device.os.value_or(QStringLiteral("Windows")));
}

// The fallback "No Name" is used only when the name is absent and is not decoded; a present but
// empty name still goes through the decoder. For example, a name decoding to "Office" with
// platform "Windows" gives "Office - Windows".
QString WidgetDeviceTile::titleText() const {
    const QString name = m_device.deviceName ? Utils::decodeBase64Value(*m_device.deviceName)
                                             : QStringLiteral("No Name");
    // A record without a platform shows the name alone.
    if (!m_device.platform || m_device.platform->isEmpty()) return name;
    return name + QStringLiteral(" - ") + *m_device.platform;
}

// An absent date is passed on as the text "null", so the formatter decides what the row says then.
QString WidgetDeviceTile::dateText() const {
    return Utils::formatLastActiveDate(m_device.lastActiveDate.value_or(QStringLiteral("null")));
}

void WidgetDeviceTile::activate() {
    if (m_onActivate) m_onActivate();
}

void WidgetDeviceTile::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so
    // dragging off the row before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void WidgetDeviceTile::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        activate();
        // Handled keys stop here. Others go to the base class, which ignores them so that a parent
        // can react, as with F5 in the device list.
        return;
    }
    QWidget::keyPressEvent(event);
}

void WidgetDeviceTile::enterEvent(QEnterEvent *event) {
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void WidgetDeviceTile::leaveEvent(QEvent *event) {
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void WidgetDeviceTile::paintEvent(QPaintEvent *) {
    // An idle row paints nothing of its own and the surface behind shows through. The highlight is
    // a faint tint: alpha 14 or 22 out of 255.
    if (!m_hover && !hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Styles::isDarkThemeInForce() ? QColor(255, 255, 255, 14)
                                                  : QColor(0x7A, 0xCB, 0x00, 22));
    painter.drawRoundedRect(rect(), 8, 8);
}
