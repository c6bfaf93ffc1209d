#pragma once

#include "models/model_clip_details.h"

#include <QListView>

class ClipListModel;
class WidgetClipTile;

// A clip list: tiles painted by WidgetClipTile, a light highlight while a tile is pressed, and
// keyboard use (arrows move, Enter opens the selected clip).
class ClipListView : public QListView {
    Q_OBJECT
  public:
    explicit ClipListView(ClipListModel *model, QWidget *parent = nullptr);

    ClipListModel *clipModel() const { return m_model; }
    WidgetClipTile *tile() const { return m_tile; }

    // Asks for a row's clip to be opened, as a click or Enter does.
    void openRow(int row);

  signals:
    // The user opened a clip from its tile.
    void clipOpened(const ClipRef &clip, int row);
    // The wheel or a key pushed on while the list already stood at its very end.
    void pushedPastEnd();

  protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void setPressed(const QModelIndex &index);
    bool atEnd() const;

    ClipListModel *m_model;
    WidgetClipTile *m_tile;
};
