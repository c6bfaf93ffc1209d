/*
 * Presents one section of the clip holder as a flat list model, reading the clips from the holder
 * instead of keeping a copy. The holder's paired signals, before and after a change, become Qt's
 * begin and end calls, filtered by section. An optional loading row sits after the last clip and
 * exists only in this model, so row counts and clip counts can differ by one.
 */
#include "widgets/clip_list_model.h"
#include "models/service_texts.h"

#include "utils/date_format.h"

namespace {
const QString &lockSeparator = ServiceTexts::separator;
} // namespace

// The model keeps a reference to the holder, which must outlive it. Passing `this` as context ends
// the connections when the model is destroyed.
ClipListModel::ClipListModel(ClipBoardProvider &holder, ClipBoardProvider::Section section,
                             QObject *parent)
    : QAbstractListModel(parent), m_holder(holder), m_section(section) {
    using Section = ClipBoardProvider::Section;
    // The begin call must come before the list changes and its end call after it, with the same
    // section test in both; otherwise views would hold wrong rows.
    connect(&holder, &ClipBoardProvider::listAboutToBeReset, this, [this](Section s) {
        if (s == m_section) beginResetModel();
    });
    connect(&holder, &ClipBoardProvider::listReset, this, [this](Section s) {
        if (s == m_section) endResetModel();
    });
    connect(&holder, &ClipBoardProvider::clipAboutToBeInserted, this, [this](Section s, int row) {
        if (s == m_section) beginInsertRows({}, row, row);
    });
    connect(&holder, &ClipBoardProvider::clipInserted, this, [this](Section s, int) {
        if (s == m_section) endInsertRows();
    });
    connect(&holder, &ClipBoardProvider::clipAboutToBeRemoved, this, [this](Section s, int row) {
        if (s == m_section) beginRemoveRows({}, row, row);
    });
    connect(&holder, &ClipBoardProvider::clipRemoved, this, [this](Section s, int) {
        if (s == m_section) endRemoveRows();
    });
    // This signal names no section, so the model searches its own list; a clip that is not in it
    // causes no repaint.
    connect(&holder, &ClipBoardProvider::clipUpdated, this, [this](const ClipRef &clip) {
        const QList<ClipRef> &clips = list();
        for (int row = 0; row < clips.size(); ++row) {
            if (clips[row] == clip) emit dataChanged(index(row), index(row));
        }
    });
}

int ClipListModel::rowCount(const QModelIndex &parent) const {
    // A flat list has no children, so a valid parent has no rows.
    if (parent.isValid()) return 0;
    return clipCount() + (m_loadingMore ? 1 : 0);
}

ClipRef ClipListModel::clipAt(int row) const {
    const QList<ClipRef> &clips = list();
    // The loading row's number equals clips.size(), so it gives null here.
    if (row < 0 || row >= clips.size()) return nullptr;
    return clips[row];
}

void ClipListModel::setLoadingMore(bool on) {
    if (on == m_loadingMore) return;
    // The loading row goes directly after the clips: with 20 clips it is row 20. The flag flips
    // between the begin and end calls because rowCount() depends on it.
    const int row = clipCount();
    if (on) {
        beginInsertRows({}, row, row);
        m_loadingMore = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_loadingMore = false;
        endRemoveRows();
    }
}

QString ClipListModel::lockedTitle(const QString &content) {
    const int separator = content.indexOf(lockSeparator);
    // For "Bank " followed by the separator and more text, this gives "Bank".
    return (separator < 0 ? content : content.left(separator)).trimmed();
}

QString ClipListModel::deviceName(const ModelClipDetails &clip) {
    return clip.deviceOS.value_or(QStringLiteral("N/A"));
}

QString ClipListModel::sourceLine(const ModelClipDetails &clip) {
    return QStringLiteral("Copied Via ") + deviceName(clip);
}

QString ClipListModel::dateText(const ModelClipDetails &clip) {
    return clip.createdDate ? Utils::getFormatedDate(*clip.createdDate) : QStringLiteral("New");
}

QVariant ClipListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Answered before the clip lookup, because the loading row has no clip; its other roles then
    // come back empty.
    if (role == IsLoadingRowRole) return index.row() == clipCount();
    const ClipRef clip = clipAt(index.row());
    if (!clip) return {};
    // A clip without the flag counts as unlocked.
    const bool locked = clip->isEncrypted.value_or(false);
    const QString content = clip->content.value_or(QString());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Accessible text follows the same rule as the displayed text, so a screen reader gets
        // only the title of a locked clip.
        return locked ? lockedTitle(content) : content;
    case TitleRole:
        return locked ? QVariant(lockedTitle(content)) : QVariant();
    case PreviewRole:
        return locked ? QVariant() : QVariant(content);
    case SourceLineRole:
        return sourceLine(*clip);
    case Qt::ToolTipRole:
        return sourceLine(*clip) + QStringLiteral("  |  ") + dateText(*clip);
    case DateTextRole:
        return dateText(*clip);
    case IsLockedRole:
        return locked;
    case IsFavouriteRole:
        return clip->isFavourite.value_or(false);
    default:
        return {};
    }
}
