#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_clip_details.h"

#include <QHash>
#include <QList>

// The lists of all clips and of favourites, filled page by page by the clip lists and kept up
// to date by the real-time channel. A clip listed in both lists is the same record.
//
// The holder owns its lists: they change only through its operations, and each change is
// announced before and after it (as Qt's item models expect), so that list views follow row by
// row without a copy of their own.
class ClipBoardProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    enum class Section { All, Fav };
    // Exactly "All" selects the all-clips list; any other text the favourites.
    static Section sectionFrom(const QString &section);

    using ChangeNotifier::ChangeNotifier;

    const QList<ClipRef> &allClips() const { return m_allClips; }
    const QList<ClipRef> &favClips() const { return m_favClips; }
    // The highest clip number held in either list; 0 when both are empty.
    qint64 newestClipId() const;
    const QList<ClipRef> &clips(Section section) const {
        return section == Section::All ? m_allClips : m_favClips;
    }
    bool refreshAllClips() const { return m_refreshAllClips; }
    bool refreshFavClips() const { return m_refreshFavClips; }
    int pasteCount() const { return m_pasteCount; }
    // Whether some clip of allClips has, trimmed, the trimmed text (a clip without content never
    // matches). A set of the contents' digests is kept on every change, so a new copy costs one
    // look-up however long the list.
    bool hasTrimmedContent(const QString &text) const;

    void addAllClips(const QList<ClipRef> &list, const QString &section);
    void addNextPageClipsToAllClips(const QList<ClipRef> &list, const QString &section);
    void addNewClip(const ClipRef &clip);
    void updateClip(const ModelClipDetails &clip);
    void deleteClip(const ModelClipDetails &clip);
    void pinClip(const ModelClipDetails &clip);
    void clearClips();
    void clearAllClips();
    void setAllClipsDataToDefault();
    void setRefreshStatusOfClipsSetction(const QString &section, bool value);
    void refreshClips(const QString &text);
    // Empties one list before it is fetched again from the first page.
    void clearSection(Section section);
    // A change of a listed record that the service has confirmed (the editor's save).
    void applySavedChange(const ClipRef &record, const ModelClipDetails &saved);
    // One more clip uploaded from this PC.
    void countPaste();

  signals:
    void listAboutToBeReset(ClipBoardProvider::Section section);
    void listReset(ClipBoardProvider::Section section);
    void clipAboutToBeInserted(ClipBoardProvider::Section section, int index);
    void clipInserted(ClipBoardProvider::Section section, int index);
    void clipAboutToBeRemoved(ClipBoardProvider::Section section, int index);
    void clipRemoved(ClipBoardProvider::Section section, int index);
    // A record's fields changed in place (it may be listed in both lists).
    void clipUpdated(const ClipRef &clip);
    // A list was filled anew with these records.
    void recordsReloaded(const QList<ClipRef> &records);
    // A clip is about to be deleted on the word of another device.
    void clipDeleted();

  private:
    QList<ClipRef> &list(Section section) {
        return section == Section::All ? m_allClips : m_favClips;
    }
    void insertAt(Section section, int index, const ClipRef &clip);
    void removeAt(Section section, int index);
    void resetList(Section section, QList<ClipRef> list);
    // The digest of a text's trimmed form.
    static size_t contentKey(QStringView text);
    // Counts a record of allClips in or out of the content digests.
    void countContent(const ClipRef &clip, int delta);
    // Changes a record's content, keeping the content digests right when it is in allClips.
    void setContent(const ClipRef &record, const std::optional<QString> &content);

    QList<ClipRef> m_allClips;
    QList<ClipRef> m_favClips;
    bool m_refreshAllClips = false;
    bool m_refreshFavClips = false;
    int m_pasteCount = 0;
    // Digest of a trimmed content -> how many clips of allClips have it.
    QHash<size_t, int> m_contentKeys;
};

namespace Utils {
// Remembers an uploaded clip's text as the last pasted text and tells the session's lists, if a
// session is still there to tell.
void saveLastPastedText(const ModelClipDetails &clip, ClipBoardProvider *clips);
} // namespace Utils
