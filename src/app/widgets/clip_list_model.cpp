#include "widgets/clip_list_model.h"

#include "utils/date_format.h"

namespace {
const QString lockSeparator = QStringLiteral("/*~*/");
} // namespace

ClipListModel::ClipListModel(ClipBoardProvider &holder, ClipBoardProvider::Section section,
                             QObject *parent)
    : QAbstractListModel(parent), m_holder(holder), m_section(section),
      m_count(int(holder.clips(section).size())) {
    connect(&holder, &ClipBoardProvider::listReset, this, [this](ClipBoardProvider::Section s) {
        if (s == m_section) resync();
    });
    connect(&holder, &ClipBoardProvider::clipInserted, this,
            [this](ClipBoardProvider::Section s, int index) {
                if (s != m_section) return;
                beginInsertRows({}, index, index);
                ++m_count;
                endInsertRows();
            });
    connect(&holder, &ClipBoardProvider::clipRemoved, this,
            [this](ClipBoardProvider::Section s, int index) {
                if (s != m_section || index >= m_count) return;
                beginRemoveRows({}, index, index);
                --m_count;
                endRemoveRows();
            });
    connect(&holder, &ClipBoardProvider::clipUpdated, this, [this](const ClipRef &clip) {
        const QList<ClipRef> &clips = list();
        const int rows = std::min(m_count, int(clips.size()));
        for (int row = 0; row < rows; ++row) {
            if (clips[row] == clip) emit dataChanged(index(row), index(row));
        }
    });
}

int ClipListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid()) return 0;
    return m_count + (m_loadingMore ? 1 : 0);
}

ClipRef ClipListModel::clipAt(int row) const {
    const QList<ClipRef> &clips = list();
    if (row < 0 || row >= m_count || row >= clips.size()) return nullptr;
    return clips[row];
}

void ClipListModel::setLoadingMore(bool on) {
    if (on == m_loadingMore) return;
    if (on) {
        beginInsertRows({}, m_count, m_count);
        m_loadingMore = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, m_count, m_count);
        m_loadingMore = false;
        endRemoveRows();
    }
}

void ClipListModel::resync() {
    beginResetModel();
    m_count = int(list().size());
    endResetModel();
}

QString ClipListModel::lockedTitle(const QString &content) {
    const int separator = content.indexOf(lockSeparator);
    return (separator < 0 ? content : content.left(separator)).trimmed();
}

QString ClipListModel::sourceLine(const ModelClipDetails &clip) {
    return QStringLiteral("Copied Via ") + clip.deviceOS.value_or(QStringLiteral("N/A"));
}

QString ClipListModel::dateText(const ModelClipDetails &clip) {
    return clip.createdDate ? Utils::getFormatedDate(*clip.createdDate) : QStringLiteral("New");
}

QVariant ClipListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == IsLoadingRowRole) return index.row() == m_count;
    const ClipRef clip = clipAt(index.row());
    if (!clip) return {};
    const bool locked = clip->isEncrypted.value_or(false);
    const QString content = clip->content.value_or(QString());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return locked ? lockedTitle(content) : content;
    case TitleRole:
        return locked ? QVariant(lockedTitle(content)) : QVariant();
    case PreviewRole:
        return locked ? QVariant() : QVariant(content);
    case SourceLineRole:
        return sourceLine(*clip);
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
