/*
 * Keeps the two clip lists as shared records. Insertions, removals and resets go through insertAt,
 * removeAt and resetList, which send the before and after signals and keep m_contentKeys in step
 * with m_allClips. The event methods look a clip up by id, change the found record in place and
 * then bring the favourites into line; notifyListeners follows once the lists are settled. Code
 * that alters the content of a record in m_allClips has to count the old text out first and the
 * new one in afterwards, or hasTrimmedContent answers wrongly.
 */
#include "data/providers/clip_board_provider.h"

#include "core/logging.h"
#include "core/task_helpers.h"
#include "data/providers/clip_editor_provider.h"
#include "services/last_pasted_text.h"

#include <algorithm>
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
    // An absent mark is not taken as false, which would drop the clip from the favourites; the
    // throw ends in the caller's catch.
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

size_t ClipBoardProvider::contentKey(QStringView text) {
    // The seed is fixed, so a text gives the same key when it is counted in, counted out and
    // looked up.
    return qHash(text.trimmed(), 0);
}

void ClipBoardProvider::countContent(const ClipRef &clip, int delta) {
    if (!clip || !clip->content) return;
    const size_t key = contentKey(*clip->content);
    auto found = m_contentKeys.find(key);
    if (found == m_contentKeys.end()) {
        // Counting out an unknown key does nothing, so no entry starts below zero.
        if (delta > 0) m_contentKeys.insert(key, delta);
        return;
    }
    *found += delta;
    // Two listed clips with "a" and " a " share one entry of 2; removing one leaves 1 and the text
    // is still found. At 0 the entry has to go, because hasTrimmedContent first asks only whether
    // the key exists.
    if (*found <= 0) m_contentKeys.erase(found);
}

void ClipBoardProvider::setContent(const ClipRef &record, const std::optional<QString> &content) {
    if (record->content == content) return;
    // Edits are rare next to copies: a scan here keeps every copy's check a single look-up.
    const bool listed = m_allClips.contains(record);
    // The key comes from the content the record holds at this moment, so the old text is counted
    // out before it is overwritten.
    if (listed) countContent(record, -1);
    record->content = content;
    if (listed) countContent(record, +1);
}

bool ClipBoardProvider::hasTrimmedContent(const QString &text) const {
    // The keys are digests, so that the texts are not held twice: a digest that matches is
    // confirmed against the list itself (a copy of a listed text; rare next to new copies).
    if (!m_contentKeys.contains(contentKey(text))) return false;
    const QStringView wanted = QStringView(text).trimmed();
    return std::any_of(m_allClips.cbegin(), m_allClips.cend(), [wanted](const ClipRef &clip) {
        return clip->content && QStringView(*clip->content).trimmed() == wanted;
    });
}

void ClipBoardProvider::resetList(Section section, QList<ClipRef> clips) {
    emit listAboutToBeReset(section);
    list(section) = std::move(clips);
    if (section == Section::All) {
        // Rebuilt from the new list instead of adjusted. Favourites are not counted, so resetting
        // them leaves the digests alone.
        m_contentKeys.clear();
        for (const ClipRef &clip : std::as_const(m_allClips))
            countContent(clip, +1);
    }
    emit listReset(section);
}

void ClipBoardProvider::insertAt(Section section, int index, const ClipRef &clip) {
    emit clipAboutToBeInserted(section, index);
    list(section).insert(index, clip);
    if (section == Section::All) countContent(clip, +1);
    emit clipInserted(section, index);
}

void ClipBoardProvider::removeAt(Section section, int index) {
    emit clipAboutToBeRemoved(section, index);
    // Done before the removal, while index still points at the record to count out.
    if (section == Section::All) countContent(m_allClips[index], -1);
    list(section).removeAt(index);
    emit clipRemoved(section, index);
}

void ClipBoardProvider::addAllClips(const QList<ClipRef> &list, const QString &section) {
    resetList(sectionFrom(section), list);
    // Sent after the reset, so a receiver that looks into the lists finds the new records there.
    emit recordsReloaded(list);
    notifyListeners();
}

qint64 ClipBoardProvider::newestClipId() const {
    qint64 newest = 0;
    for (const QList<ClipRef> *list : {&m_allClips, &m_favClips})
        for (const ClipRef &clip : *list)
            if (clip && clip->id) newest = std::max(newest, *clip->id);
    return newest;
}

void ClipBoardProvider::addNextPageClipsToAllClips(const QList<ClipRef> &list,
                                                   const QString &section) {
    const Section which = sectionFrom(section);
    // The size is read again on each turn, which keeps the page's order: with 20 clips listed, the
    // new ones go to 20, 21 and so on.
    for (const ClipRef &clip : list)
        insertAt(which, int(clips(which).size()), clip);
    emit recordsReloaded(list);
    notifyListeners();
}

void ClipBoardProvider::addNewClip(const ClipRef &clip) {
    // A clip marked as favourite goes on top of the favourites only; one with no mark, or a false
    // one, goes on top of all clips.
    insertAt(clip && clip->isFavourite.value_or(false) ? Section::Fav : Section::All, 0, clip);
    notifyListeners();
}

void ClipBoardProvider::updateClip(const ModelClipDetails &clip) {
    try {
        const int index = indexOfMatch(m_allClips, clip);
        if (index < 0) {
            couldNotFind();
        } else {
            const ClipRef record = m_allClips[index];
            // The record is changed directly, so its digest is moved by hand around the
            // assignment; setContent would scan the list for a record already known to be there.
            countContent(record, -1);
            record->content = clip.content;
            countContent(record, +1);
            record->isFavourite = clip.isFavourite;
            record->isEncrypted = clip.isEncrypted;
            emit clipUpdated(record);
            const int favIndex = indexOfMatch(m_favClips, clip);
            if (favIndex >= 0) {
                if (favouriteOf(clip)) {
                    // The favourites may hold a separate object with the same id; from here on
                    // both lists share one record.
                    m_favClips[favIndex] = record;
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
        const int index = indexOfMatch(m_allClips, clip);
        if (index < 0) {
            couldNotFind();
        } else {
            // Sent only for a clip that was found, and while it is still listed.
            emit clipDeleted();
            removeAt(Section::All, index);
            const int favIndex = indexOfMatch(m_favClips, clip);
            if (favIndex >= 0) removeAt(Section::Fav, favIndex);
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ClipBoardProvider::deleteClip"), error);
    }
    notifyListeners();
}

void ClipBoardProvider::pinClip(const ModelClipDetails &clip) {
    try {
        const int index = indexOfMatch(m_allClips, clip);
        const int favIndex = indexOfMatch(m_favClips, clip);
        if (index >= 0) {
            const ClipRef record = m_allClips[index];
            record->isFavourite = clip.isFavourite;
            emit clipUpdated(record);
            if (favIndex < 0) {
                // The mark is demanded only where the favourites may have to change.
                if (favouriteOf(clip)) insertAt(Section::Fav, 0, record);
            } else {
                // Written separately, since the favourites' entry can be another object than the
                // one in all clips.
                m_favClips[favIndex]->isFavourite = clip.isFavourite;
                emit clipUpdated(m_favClips[favIndex]);
                if (!favouriteOf(clip)) removeAt(Section::Fav, favIndex);
            }
        } else if (favIndex < 0) {
            couldNotFind();
        } else {
            // The clip is listed among the favourites only, for instance because its page of all
            // clips has not been loaded.
            m_favClips[favIndex]->isFavourite = clip.isFavourite;
            emit clipUpdated(m_favClips[favIndex]);
            if (!favouriteOf(clip)) removeAt(Section::Fav, favIndex);
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("ClipBoardProvider::pinClip"), error);
    }
    notifyListeners();
}

// Empties the favourites only; clearAllClips empties both lists.
void ClipBoardProvider::clearClips() {
    resetList(Section::Fav, {});
    notifyListeners();
}

void ClipBoardProvider::clearAllClips() {
    resetList(Section::All, {});
    resetList(Section::Fav, {});
    notifyListeners();
}

// Sends the reset signals of both lists but not changed().
void ClipBoardProvider::setAllClipsDataToDefault() {
    resetList(Section::All, {});
    resetList(Section::Fav, {});
    m_pasteCount = 0;
}

void ClipBoardProvider::setRefreshStatusOfClipsSetction(const QString &section, bool value) {
    (sectionFrom(section) == Section::All ? m_refreshAllClips : m_refreshFavClips) = value;
    // Judged after the assignment: raising a flag notifies, while lowering the last raised one
    // stays silent.
    if (m_refreshAllClips || m_refreshFavClips) notifyListeners();
}

void ClipBoardProvider::refreshClips(const QString &) {
    notifyListeners();
}

void ClipBoardProvider::clearSection(Section section) {
    resetList(section, {});
}

// Changes the fields in place and moves nothing between the lists, even when the favourite mark
// differs.
void ClipBoardProvider::applySavedChange(const ClipRef &record, const ModelClipDetails &saved) {
    if (!record) return;
    setContent(record, saved.content);
    record->isEncrypted = saved.isEncrypted;
    record->isFavourite = saved.isFavourite;
    emit clipUpdated(record);
    notifyListeners();
}

void ClipBoardProvider::countPaste() {
    ++m_pasteCount;
}

void Utils::saveLastPastedText(const ModelClipDetails &clip, ClipBoardProvider *clips) {
    const QString content = clip.content.value_or(QString());
    // Comes before the check for clips, so the text is remembered without a session too; absent
    // content is written as an empty text.
    LastPastedText::write(content);
    if (!clips) return;
    clips->refreshClips(content);
    clips->countPaste();
}
