#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_clip_details.h"

#include <QList>

// The lists of all clips and of favourites, filled page by page by the clip lists and kept up
// to date by the real-time channel. A clip listed in both lists is the same record.
//
// Besides "changed", the holder says precisely what changed, so that list views repaint only
// the rows concerned.
class ClipBoardProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    enum class Section { All, Fav };
    // Exactly "All" selects the all-clips list; any other text the favourites.
    static Section sectionFrom(const QString &section);

    using ChangeNotifier::ChangeNotifier;

    QList<ClipRef> allClips;
    QList<ClipRef> favClips;
    bool refreshAllClips = false;
    bool refreshFavClips = false;
    int pasteCount = 0;

    QList<ClipRef> &clips(Section section) { return section == Section::All ? allClips : favClips; }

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

  signals:
    void listReset(ClipBoardProvider::Section section);
    void clipInserted(ClipBoardProvider::Section section, int index);
    void clipRemoved(ClipBoardProvider::Section section, int index);
    // A record's fields changed in place (it may be listed in both lists).
    void clipUpdated(const ClipRef &clip);

  private:
    void insertAt(Section section, int index, const ClipRef &clip);
    void removeAt(Section section, int index);
    void resetList(Section section, QList<ClipRef> list);
};
