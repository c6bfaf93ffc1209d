/*
 * Shows a clip model as a scrolling list and turns clicks and Enter into an opened clip. The tile
 * delegate holds the pressed index, which mouse events set and clear. Wheel and key handlers note
 * whether the list stood at its end before the base class scrolls, then signal a further push.
 */
#include "widgets/clip_list_view.h"

#include "widgets/clip_list_model.h"
#include "widgets/widget_clip_tile.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

ClipListView::ClipListView(ClipListModel *model, QWidget *parent)
    : QListView(parent), m_model(model), m_tile(new WidgetClipTile(this)) {
    setModel(model);
    // The view does not take ownership of a delegate; the tile lives as long as the view because
    // it is its child.
    setItemDelegate(m_tile);
    // Every tile has the same height, so the view never measures rows it does not show.
    setUniformItemSizes(true);
    // Scrolling per pixel makes the single step below 20 pixels rather than 20 rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, false);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &index) { openRow(index.row()); });
}

void ClipListView::openRow(int row) {
    const ClipRef clip = m_model->clipAt(row);
    // The loading row has no clip, so clicking it opens nothing.
    if (!clip) return;
    emit clipOpened(clip, row);
}

void ClipListView::setPressed(const QModelIndex &index) {
    // The old index is read before it is replaced, so both tiles are repainted and the rest of the
    // list is not. A press on empty space gives an invalid index and just clears the highlight.
    const QModelIndex previous = m_tile->pressedIndex();
    m_tile->setPressedIndex(index);
    if (previous.isValid()) update(previous);
    if (index.isValid()) update(index);
}

void ClipListView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) setPressed(indexAt(event->position().toPoint()));
    QListView::mousePressEvent(event);
}

void ClipListView::mouseReleaseEvent(QMouseEvent *event) {
    // The base class emits clicked() from here, so the row is opened before the highlight goes.
    QListView::mouseReleaseEvent(event);
    setPressed({});
}

bool ClipListView::atEnd() const {
    const QScrollBar *bar = verticalScrollBar();
    // A list that fits its viewport has a maximum of 0 and never counts as at its end.
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

void ClipListView::wheelEvent(QWheelEvent *event) {
    // Measured before scrolling: the notch that reaches the end does not signal, the next one down
    // does. A negative delta means scrolling down.
    const bool pushedOn = atEnd() && event->angleDelta().y() < 0;
    QListView::wheelEvent(event);
    if (pushedOn) emit pushedPastEnd();
}

void ClipListView::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        openRow(currentIndex().row());
        event->accept();
        return;
    }
    const bool towardsEnd = event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown ||
                            event->key() == Qt::Key_End;
    // The selection must also be on the last clip, row 19 of 20, since a key moves the current row
    // first. The loading row is not counted.
    const bool pushedOn = towardsEnd && atEnd() && currentIndex().row() == m_model->clipCount() - 1;
    QListView::keyPressEvent(event);
    if (pushedOn) emit pushedPastEnd();
}
