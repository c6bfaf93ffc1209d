#include "screens/home/settings/usage/widget_usage_button.h"

#include "utils/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The green square with its icon, drawn so that it needs no picture file.
class IconTile : public QWidget {
  public:
    IconTile(WidgetUsageButton::Icon icon, QWidget *parent) : QWidget(parent), m_icon(icon) {
        setFixedSize(42, 42);
    }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Styles::accentGreen);
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        QPen pen(Qt::white, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Drawn on a 24-unit grid centred in the tile.
        painter.translate((width() - 24) / 2.0, (height() - 24) / 2.0);
        switch (m_icon) {
        case WidgetUsageButton::Icon::Document: {
            QPainterPath page;
            page.moveTo(6, 3);
            page.lineTo(14, 3);
            page.lineTo(19, 8);
            page.lineTo(19, 21);
            page.lineTo(6, 21);
            page.closeSubpath();
            painter.drawPath(page);
            painter.drawPolyline(QPolygonF{{14, 3}, {14, 8}, {19, 8}});
            painter.drawLine(QPointF(9, 13), QPointF(16, 13));
            painter.drawLine(QPointF(9, 17), QPointF(16, 17));
            break;
        }
        case WidgetUsageButton::Icon::Bookmark: {
            QPainterPath mark;
            mark.moveTo(7, 3);
            mark.lineTo(17, 3);
            mark.lineTo(17, 21);
            mark.lineTo(12, 17);
            mark.lineTo(7, 21);
            mark.closeSubpath();
            painter.drawPath(mark);
            break;
        }
        case WidgetUsageButton::Icon::Lock:
            painter.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
            painter.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
            painter.drawLine(QPointF(8, 9), QPointF(8, 11));
            painter.drawLine(QPointF(16, 9), QPointF(16, 11));
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(12, 16), 1, 1);
            break;
        }
    }

  private:
    WidgetUsageButton::Icon m_icon;
};
} // namespace

WidgetUsageButton::WidgetUsageButton(Icon icon, const QString &label, QWidget *parent)
    : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new IconTile(icon, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("usageCount"));
    QFont countFont(QStringLiteral("Roboto"));
    countFont.setPixelSize(16);
    countFont.setWeight(QFont::Bold);
    m_count->setFont(countFont);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("usageLabel"));
    QFont labelFont(QStringLiteral("Roboto"));
    labelFont.setPixelSize(12);
    m_label->setFont(labelFont);
    m_label->setStyleSheet(QStringLiteral("color: #999999;"));
    texts->addStretch(1);
    texts->addWidget(m_count);
    texts->addWidget(m_label);
    texts->addStretch(1);
    row->addLayout(texts);
    row->addStretch(1);
    setCount(QStringLiteral("0"));
}

void WidgetUsageButton::setCount(const QString &count) {
    m_count->setText(count);
    setAccessibleName(QStringLiteral("%1: %2").arg(m_label->text(), count));
}

QString WidgetUsageButton::count() const {
    return m_count->text();
}

QString WidgetUsageButton::label() const {
    return m_label->text();
}
