#include "widgets/page_strip.h"

#include <QResizeEvent>

PageStrip::PageStrip(Qt::Orientation orientation, int pageCount, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_pages(pageCount),
      m_animation(this, "position") {
    m_animation.setDuration(moveDurationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QPropertyAnimation::finished, this,
            [this] { emit pageSettled(m_current); });
}

QWidget *PageStrip::page(int index) const {
    return index >= 0 && index < m_pages.size() ? m_pages[index].data() : nullptr;
}

void PageStrip::setPage(int index, QWidget *page) {
    if (index < 0 || index >= m_pages.size()) return;
    if (m_pages[index] && m_pages[index] != page) m_pages[index]->deleteLater();
    m_pages[index] = page;
    if (page) {
        page->setParent(this);
        page->show();
    }
    layoutPages();
}

void PageStrip::animateToPage(int index) {
    if (index < 0 || index >= m_pages.size()) return;
    m_animation.stop();
    m_current = index;
    m_animation.setStartValue(m_position);
    m_animation.setEndValue(double(index));
    m_animation.start();
}

void PageStrip::jumpToPage(int index) {
    if (index < 0 || index >= m_pages.size()) return;
    m_animation.stop();
    m_current = index;
    setPosition(index);
    emit pageSettled(index);
}

bool PageStrip::isMoving() const {
    return m_animation.state() == QAbstractAnimation::Running;
}

void PageStrip::setPosition(double value) {
    m_position = value;
    layoutPages();
}

void PageStrip::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void PageStrip::layoutPages() {
    const bool vertical = m_orientation == Qt::Vertical;
    const int extent = vertical ? height() : width();
    for (int i = 0; i < m_pages.size(); ++i) {
        QWidget *page = m_pages[i];
        if (!page) continue;
        const int offset = qRound((i - m_position) * extent);
        // Pages out of sight are hidden, so they take no focus and no paint.
        const bool inSight = qAbs(i - m_position) < 1.0;
        page->setGeometry(vertical ? QRect(0, offset, width(), height())
                                   : QRect(offset, 0, width(), height()));
        page->setVisible(inSight);
    }
}
