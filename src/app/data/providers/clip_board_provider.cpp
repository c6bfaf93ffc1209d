#include "data/providers/clip_board_provider.h"

#include "core/app_context.h"
#include "core/logging.h"
#include "core/task_helpers.h"
#include "data/providers/clip_editor_provider.h"

#include <stdexcept>

namespace {
// Two clips are the same when their ids are equal (two absent ids count as equal).
int indexOfMatch(const QList<ClipRef> &list, const ModelClipDetails &clip) {
    for (int i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->id == clip.id) return i;
    }
    return -1;
}

// The favourite mark of an event, where a list has to change on it.
bool favouriteOf(const ModelClipDetails &clip) {
    if (!clip.isFavourite) throw std::runtime_error("the clip event has no isFavourite");
    return *clip.isFavourite;
}

void couldNotFind() {
    qCInfo(lcSync) << "could not found";
}
} // namespace

ClipBoardProvider::Section ClipBoardProvider::sectionFrom(const QString &section) {
    return section == QStringLiteral("All") ? Section::All : Section::Fav;
}

void ClipBoardProvider::resetList(Section section, QList<ClipRef> list) {
    clips(section) = std::move(list);
    emit listReset(section);
}

void ClipBoardProvider::insertAt(Section section, int index, const ClipRef &clip) {
    clips(section).insert(index, clip);
    emit clipInserted(section, index);
}

void ClipBoardProvider::removeAt(Section section, int index) {
    clips(section).removeAt(index);
    emit clipRemoved(section, index);
}

void ClipBoardProvider::addAllClips(const QList<ClipRef> &list, const QString &section) {
    resetList(sectionFrom(section), list);
    notifyListeners();
}

void ClipBoardProvider::addNextPageClipsToAllClips(const QList<ClipRef> &list,
                                                   const QString &section) {
    const Section which = sectionFrom(section);
    QList<ClipRef> &target = clips(which);
    for (const ClipRef &clip : list)
        insertAt(which, int(target.size()), clip);
    notifyListeners();
}

void ClipBoardProvider::addNewClip(const ClipRef &clip) {
    insertAt(clip && clip->isFavourite.value_or(false) ? Section::Fav : Section::All, 0, clip);
    notifyListeners();
}

void ClipBoardProvider::updateClip(const ModelClipDetails &clip) {
    try {
        const int index = indexOfMatch(allClips, clip);
        if (index < 0) {
            couldNotFind();
        } else {
            const ClipRef record = allClips[index];
            record->content = clip.content;
            record->isFavourite = clip.isFavourite;
            record->isEncrypted = clip.isEncrypted;
            emit clipUpdated(record);
            const int favIndex = indexOfMatch(favClips, clip);
            if (favIndex >= 0) {
                if (favouriteOf(clip)) {
                    favClips[favIndex] = record;
                    emit clipUpdated(record);
                } else {
                    removeAt(Section::Fav, favIndex);
                }
            }
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ClipBoardProvider::updateClip"), error);
    }
    notifyListeners();
}

void ClipBoardProvider::deleteClip(const ModelClipDetails &clip) {
    try {
        const int index = indexOfMatch(allClips, clip);
        if (index < 0) {
            couldNotFind();
        } else {
            appContext().clipEditorProvider().refreshEditor(true);
            removeAt(Section::All, index);
            const int favIndex = indexOfMatch(favClips, clip);
            if (favIndex >= 0) removeAt(Section::Fav, favIndex);
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ClipBoardProvider::deleteClip"), error);
    }
    notifyListeners();
}

void ClipBoardProvider::pinClip(const ModelClipDetails &clip) {
    try {
        const int index = indexOfMatch(allClips, clip);
        const int favIndex = indexOfMatch(favClips, clip);
        if (index >= 0) {
            const ClipRef record = allClips[index];
            record->isFavourite = clip.isFavourite;
            emit clipUpdated(record);
            if (favIndex < 0) {
                if (favouriteOf(clip)) insertAt(Section::Fav, 0, record);
            } else {
                favClips[favIndex]->isFavourite = clip.isFavourite;
                emit clipUpdated(favClips[favIndex]);
                if (!favouriteOf(clip)) removeAt(Section::Fav, favIndex);
            }
        } else if (favIndex < 0) {
            couldNotFind();
        } else {
            favClips[favIndex]->isFavourite = clip.isFavourite;
            emit clipUpdated(favClips[favIndex]);
            if (!favouriteOf(clip)) removeAt(Section::Fav, favIndex);
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ClipBoardProvider::pinClip"), error);
    }
    notifyListeners();
}

void ClipBoardProvider::clearClips() {
    resetList(Section::Fav, {});
    notifyListeners();
}

void ClipBoardProvider::clearAllClips() {
    resetList(Section::All, {});
    resetList(Section::Fav, {});
    notifyListeners();
}

void ClipBoardProvider::setAllClipsDataToDefault() {
    resetList(Section::All, {});
    resetList(Section::Fav, {});
    pasteCount = 0;
}

void ClipBoardProvider::setRefreshStatusOfClipsSetction(const QString &section, bool value) {
    (sectionFrom(section) == Section::All ? refreshAllClips : refreshFavClips) = value;
    if (refreshAllClips || refreshFavClips) notifyListeners();
}

void ClipBoardProvider::refreshClips(const QString &) {
    notifyListeners();
}
