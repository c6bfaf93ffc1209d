#include "widgets/page_strip.h"

#include <QCoreApplication>
#include <QResizeEvent>

PageStrip::PageStrip(Qt::Orientation orientation, int pageCount, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_pages(pageCount),
      m_animation(this, "position") {
    m_animation.setDuration(moveDurationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QPropertyAnimation::finished, this, [this] {
        m_from = m_current;
        layoutPages();
        emit pageSettled(m_current);
    });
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
    // A move that starts during another one starts from the page nearest to the view.
    m_from = qBound(0, qRound(m_position), int(m_pages.size()) - 1);
    m_current = index;
    layoutPages();
    // The page moved to is laid out before the first frame shows any of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_animation.setStartValue(double(m_from));
    m_animation.setEndValue(double(index));
    m_animation.start();
}

void PageStrip::jumpToPage(int index) {
    if (index < 0 || index >= m_pages.size()) return;
    m_animation.stop();
    m_current = index;
    m_from = index;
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
    // How far the running move has come, from 0 (the page it left) to 1 (the page it goes to).
    const int span = m_current - m_from;
    const double progress = span == 0 ? 1.0 : qBound(0.0, (m_position - m_from) / span, 1.0);
    const int direction = span < 0 ? -1 : 1;
    for (int i = 0; i < m_pages.size(); ++i) {
        QWidget *page = m_pages[i];
        if (!page) continue;
        double place = 0; // in page extents from the view's origin
        bool inMove = true;
        if (i == m_current)
            place = direction * (1.0 - progress);
        else if (i == m_from)
            place = -direction * progress;
        else
            inMove = false;
        // Only the two pages of the move are shown: the others take no focus and no paint.
        const int offset = qRound(place * extent);
        page->setGeometry(vertical ? QRect(0, offset, width(), height())
                                   : QRect(offset, 0, width(), height()));
        page->setVisible(inMove && qAbs(place) < 1.0 + 1e-9 && (i == m_current || progress < 1.0));
    }
}
