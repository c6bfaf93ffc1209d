#pragma once

#include "models/model_clip_details.h"

#include <QFont>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>

// One row of the clip lists, painted straight from the model: a short preview, where the clip
// came from and when, and marks for favourite and locked clips. Painting instead of a widget per
// row keeps lists of thousands of clips smooth.
//
// A locked clip shows only its title: under it sits a fixed filler text, blurred, with the lock
// sign and "This note is locked." The hidden text is never painted, not even blurred.
class WidgetClipTile : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr int tileHeight = 100;
    static inline const QString lockedText = QStringLiteral("This note is locked.");

    explicit WidgetClipTile(QObject *parent = nullptr);
    ~WidgetClipTile() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The row under the pointer while the button is held.
    void setPressedIndex(const QModelIndex &index) { m_pressed = index; }
    QModelIndex pressedIndex() const { return m_pressed; }

    // How many rows keep their laid-out texts: a few screens' worth.
    static constexpr int laidOutLimit = 256;
    int laidOutCount() const { return int(m_laidOut.size()); }

  private:
    // A row's texts cut to its width, made once per clip and width: painting again (scrolling,
    // a neighbour's change, the pointer) only draws them.
    struct LaidOut {
        // What they were made from, to tell when the clip changed.
        std::optional<QString> content, deviceOS, createdDate;
        bool locked = false;
        int width = -1;
        int favRoom = 0;
        QString head; // the title of a locked clip, else the first bold line
        QString body[2];
        int bodyLines = 0;
        QString source;
        int sourceWidth = 0;
        QString date; // "  |  " and the date text
    };
    const LaidOut &laidOut(const ModelClipDetails &clip, const QModelIndex &index, int width,
                           int favRoom) const;
    void paintClip(QPainter *painter, const QRect &rect, const ModelClipDetails &clip,
                   const QModelIndex &index) const;
    void paintLockedBody(QPainter *painter, const QRect &rect) const;
    void paintLoadingRow(QPainter *painter, const QRect &rect) const;
    // The outline of the tile that has the keyboard.
    void paintFocusRing(QPainter *painter, const QStyleOptionViewItem &option) const;
    QPixmap blurredFiller(int width, bool dark) const;

    QFont m_titleFont, m_headFont, m_bodyFont, m_footFont;
    int m_headNarrowest, m_bodyNarrowest;
    QPersistentModelIndex m_pressed;
    mutable QHash<const ModelClipDetails *, LaidOut> m_laidOut;
    mutable QHash<quint64, QPixmap> m_fillerCache;
};
