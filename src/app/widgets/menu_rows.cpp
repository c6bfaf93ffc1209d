#include "widgets/menu_rows.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor menuIconGrey{0xA4, 0xA1, 0xA1};
constexpr qreal menuRowRadius = 8;
} // namespace

WidgetMenuRow::WidgetMenuRow(const QString &title, const QString &iconPath, QSize iconSize,
                             bool withArrow, QWidget *parent)
    : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("menuIcon"));
    icon->setPixmap(tintedPixmap(iconPath, iconSize, menuIconGrey));
    icon->setFixedSize(20, qMax(20, iconSize.height()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("menuTitle"));
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    texts->addWidget(m_title);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("menuDescription"));
    QFont small(QStringLiteral("Roboto"));
    small.setPixelSize(10);
    m_description->setFont(small);
    m_description->setStyleSheet(QStringLiteral("color: #999999;"));
    m_description->setWordWrap(true);
    m_description->hide();
    texts->addWidget(m_description);
    layout->addLayout(texts, 1);

    auto *arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("menuArrow"));
    arrow->setFixedSize(30, 30);
    if (withArrow)
        arrow->setPixmap(assetPixmap(QStringLiteral("assets/images/back.png"), QSize(30, 30)));
    layout->addWidget(arrow);
}

QString WidgetMenuRow::title() const {
    return m_title->text();
}

void WidgetMenuRow::setDescription(const QString &text) {
    m_description->setText(text);
    m_description->setVisible(!text.isEmpty());
    setAccessibleDescription(text);
}

void WidgetMenuRow::setSelected(bool selected) {
    m_selectable = true;
    if (selected == m_selected) return;
    m_selected = selected;
    update();
    AccessibleControl::notifySelectionChanged(this);
}

void WidgetMenuRow::activate() {
    emit activated();
}

void WidgetMenuRow::paintEvent(QPaintEvent *) {
    if (!m_selected && !m_hovered && !m_keyboardFocus) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Styles::isDarkThemeInForce();
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor fill = Qt::transparent;
    if (m_selected)
        fill = QColor(0x8A, 0xD1, 0x34, dark ? 46 : 51);
    else if (m_hovered)
        fill = dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 10);
    painter.setPen(m_keyboardFocus ? QPen(Styles::accentGreen, 1.5) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, menuRowRadius, menuRowRadius);
}

void WidgetMenuRow::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void WidgetMenuRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WidgetMenuRow::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    update();
}

void WidgetMenuRow::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}

void WidgetMenuRow::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void WidgetMenuRow::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

WidgetMenuItem::WidgetMenuItem(const QString &title, const QString &iconPath, int subMenuIndex,
                               bool largeIcon, QWidget *parent)
    : WidgetMenuRow(title, iconPath, largeIcon ? QSize(20, 20) : QSize(15, 15), true, parent),
      m_index(subMenuIndex) {}
