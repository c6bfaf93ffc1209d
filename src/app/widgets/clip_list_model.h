#pragma once

#include "data/providers/clip_board_provider.h"

#include <QAbstractListModel>

// One of the holder's clip lists as rows of a list view. It follows the holder's row-level
// signals, so a real-time event touches only the rows it concerns.
//
// Qt::ToolTipRole is the whole footer line: the source line, "  |  " and the date text.
//
// The model never hands out the hidden part of a locked clip: a locked row offers its title and
// nothing else of its content.
class ClipListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // locked clips only: the part before the first separator
        PreviewRole,                  // unlocked clips only: the content
        SourceLineRole,               // "Copied Via " + deviceOS (or "N/A")
        DateTextRole,                 // "New" or the formatted createdDate
        IsLockedRole,
        IsFavouriteRole,
        IsLoadingRowRole, // the last row while the next page loads
    };

    ClipListModel(ClipBoardProvider &holder, ClipBoardProvider::Section section,
                  QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The clip of a row; null for the loading row or a row the holder no longer has.
    ClipRef clipAt(int row) const;
    int clipCount() const { return int(list().size()); }

    // Shows or removes the loading row at the end.
    void setLoadingMore(bool on);

    static QString lockedTitle(const QString &content);
    // The device a clip was copied on: its deviceOS, or "N/A".
    static QString deviceName(const ModelClipDetails &clip);
    static QString sourceLine(const ModelClipDetails &clip);
    static QString dateText(const ModelClipDetails &clip);

  private:
    const QList<ClipRef> &list() const { return m_holder.clips(m_section); }

    ClipBoardProvider &m_holder;
    ClipBoardProvider::Section m_section;
    bool m_loadingMore = false;
};
