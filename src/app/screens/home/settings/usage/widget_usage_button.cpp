#include "screens/home/settings/usage/widget_usage_button.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The counter's picture, tinted white, on a rounded accent-green square.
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
        const QPixmap picture = tintedPixmap(asset(), QSize(22, 22), Qt::white);
        // The 22 px picture in the 42 px tile leaves 10 px on each side. If the pixmap is null,
        // the green tile is shown without a picture.
        if (!picture.isNull()) painter.drawPixmap((width() - 22) / 2, (height() - 22) / 2, picture);
    }

  private:
    QString asset() const {
        // There is no default case, so a compiler with switch warnings on can point out an Icon
        // that was added without a picture.
        switch (m_icon) {
        case WidgetUsageButton::Icon::Document:
            return QStringLiteral("assets/images/termsTab.png");
        case WidgetUsageButton::Icon::Bookmark:
            return QStringLiteral("assets/images/bookmark.png");
        case WidgetUsageButton::Icon::Lock:
            return QStringLiteral("assets/images/lck.png");
        }
        return {};
    }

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
    // Equal stretches above and below keep the number and caption together, centred against the
    // tile.
    texts->addStretch(1);
    texts->addWidget(m_count);
    texts->addWidget(m_label);
    texts->addStretch(1);
    row->addLayout(texts);
    // Takes up the spare width, so the tile and texts stay at the left when the grid gives the
    // counter a wide cell.
    row->addStretch(1);
    // The label already reads "0"; this call is for the accessible name, which is built from
    // m_label and so has to wait until that exists.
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
