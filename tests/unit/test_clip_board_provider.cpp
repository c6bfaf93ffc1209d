/*
 * Checks how the clip holder changes its two lists, all clips and favourites, when pages, new
 * clips and change events reach it. The fixture takes the holder from a real session, so the
 * effect of a deletion on the editor can be seen as well. Tests start from a known filling or an
 * empty holder, call an operation and compare the ids in order, often with a signal spy counting
 * the notifications. The toast queue and the failure handler are shared by the whole process, so
 * the test that uses them clears the one first and resets the other at its end.
 */
#include "core/desktop_toast.h"
#include "core/task_helpers.h"
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// A favourite of std::nullopt makes a record without the mark, which is not the same as false.
// Empty content is replaced by a text made from the id, such as "clip 7".
ClipRef clip(qint64 id, std::optional<bool> favourite = false, const QString &content = {}) {
    auto record = std::make_shared<ModelClipDetails>();
    record->id = id;
    record->isFavourite = favourite;
    record->content = content.isEmpty() ? QStringLiteral("clip %1").arg(id) : content;
    return record;
}

// Returns a copy and not the shared record, so a change seen in the lists must have been carried
// over by the holder.
ModelClipDetails event(qint64 id, std::optional<bool> favourite, const QString &content = {}) {
    return *clip(id, favourite, content);
}

// A record without an id is listed as -1, so it shows up as a mismatch instead of throwing.
QList<qint64> ids(const QList<ClipRef> &list) {
    QList<qint64> result;
    for (const ClipRef &c : list)
        result << c->id.value_or(-1);
    return result;
}

class ClipBoardProviderTest : public testing::Test {
  protected:
    // 1, 2, 3 listed; 2 is also a favourite (the same record).
    void fill() {
        provider.addAllClips({clip(1), clip(2, true), clip(3)}, QStringLiteral("All"));
        // Passes on the very record held in the first list. A second clip(2) would be a separate
        // object, and the tests of shared changes would lose their ground.
        provider.addAllClips({provider.allClips()[1]}, QStringLiteral("Fav"));
    }
    // The lists as a session holds them, wired to its editor.
    AppHolders holders{false};
    // Declared after the holders it is built from and before the reference taken from it; members
    // are initialised in this order.
    UserSession session{holders};
    ClipBoardProvider &provider = session.clips();
};
} // namespace

TEST_F(ClipBoardProviderTest, NewClipsGoToTheirOwnListOnly) {
    fill();
    provider.addNewClip(clip(9, true));
    EXPECT_EQ(ids(provider.allClips()), (QList<qint64>{1, 2, 3}));
    // A new clip goes to the front: 9 comes before 2. A clip without a favourite mark, like 10
    // below, counts as an ordinary one.
    EXPECT_EQ(ids(provider.favClips()), (QList<qint64>{9, 2}));
    provider.addNewClip(clip(10, std::nullopt));
    EXPECT_EQ(ids(provider.allClips()), (QList<qint64>{10, 1, 2, 3}));
}

TEST_F(ClipBoardProviderTest, NextPageIsAppendedInOrder) {
    fill();
    provider.addNextPageClipsToAllClips({clip(7, true), clip(8, true)}, QStringLiteral("Fav"));
    // Pages go to the end of a list, whereas new clips go to the front.
    EXPECT_EQ(ids(provider.favClips()), (QList<qint64>{2, 7, 8}));
    provider.addNextPageClipsToAllClips({clip(4)}, QStringLiteral("All"));
    EXPECT_EQ(ids(provider.allClips()), (QList<qint64>{1, 2, 3, 4}));
}

TEST_F(ClipBoardProviderTest, UpdateChangesTheSharedRecordAndLeavesOrAddsNoFavourite) {
    fill();
    // Not a favourite yet: marked in the list, but an edit never adds a favourite.
    provider.updateClip(event(3, true, QStringLiteral("edited")));
    EXPECT_EQ(provider.allClips()[2]->content, QStringLiteral("edited"));
    EXPECT_EQ(provider.allClips()[2]->isFavourite, true);
    EXPECT_EQ(ids(provider.favClips()), (QList<qint64>{2}));
    // A favourite that is no longer one leaves the favourites.
    provider.updateClip(event(2, false));
    EXPECT_TRUE(provider.favClips().isEmpty());
    // The clip left the favourites only; it is still second in the full list, now with its mark
    // removed.
    EXPECT_EQ(provider.allClips()[1]->isFavourite, false);
}

TEST_F(ClipBoardProviderTest, PinMovesClipsInAndOutOfFavourites) {
    struct Case {
        const char *name;
        qint64 id;
        bool favourite;
        QList<qint64> all;
        QList<qint64> fav;
    };
    const Case cases[] = {
        {"mark a listed clip", 1, true, {1, 2, 3}, {1, 2}},
        {"unmark a clip in both lists", 2, false, {1, 2, 3}, {}},
        {"clip in neither list", 42, true, {1, 2, 3}, {2}},
    };
    for (const Case &c : cases) {
        // Filling replaces both lists, so each case starts afresh. The spy is created afterwards
        // so as not to count the notifications of the filling.
        fill();
        QSignalSpy spy(&provider, &ClipBoardProvider::changed);
        provider.pinClip(event(c.id, c.favourite));
        EXPECT_EQ(ids(provider.allClips()), c.all) << c.name;
        // A newly marked clip is put in front, so marking 1 gives 1, 2. Clip 42 is in neither list
        // and is not added.
        EXPECT_EQ(ids(provider.favClips()), c.fav) << c.name;
        // One notification is sent in each case, even for clip 42, where neither list changes.
        EXPECT_EQ(spy.count(), 1) << c.name;
    }
    fill();
    provider.pinClip(event(1, true));
    EXPECT_EQ(provider.favClips()[0], provider.allClips()[0]); // the same record, not a copy
}

TEST_F(ClipBoardProviderTest, DeleteRemovesFromBothListsOrNothing) {
    fill();
    QSignalSpy editor(&session.editor(), &ClipEditorProvider::changed);
    provider.deleteClip(event(2, true));
    EXPECT_EQ(ids(provider.allClips()), (QList<qint64>{1, 3}));
    EXPECT_TRUE(provider.favClips().isEmpty());
    // The session connects the holder to the editor, which must hear of the deletion exactly once.
    EXPECT_EQ(editor.count(), 1);

    // Only in the favourites: nothing changes.
    provider.addAllClips({clip(5, true)}, QStringLiteral("Fav"));
    provider.deleteClip(event(5, true));
    EXPECT_EQ(ids(provider.favClips()), (QList<qint64>{5}));
}

TEST_F(ClipBoardProviderTest, EventWithoutFavouriteMarkKeepsEarlierChangesAndAlerts) {
    // The queue outlives a single test, so toasts left by others must not be taken for this one.
    DesktopToast::queue().clear();
    Failure::setHandler([](const QString &, const QString &, Failure::Notice) {
        DesktopToast::showErrorMessage(QStringLiteral("Something went wrong"));
    });
    fill();
    QSignalSpy spy(&provider, &ClipBoardProvider::changed);
    // The new content is taken over before the missing mark is met. The failure is then reported
    // through the handler, and the change already made is kept and notified once.
    provider.updateClip(event(2, std::nullopt, QStringLiteral("new text")));
    EXPECT_EQ(provider.allClips()[1]->content, QStringLiteral("new text"));
    EXPECT_EQ(spy.count(), 1);
    ASSERT_TRUE(DesktopToast::queue().current());
    EXPECT_EQ(DesktopToast::queue().current()->message, QStringLiteral("Something went wrong"));
    Failure::setHandler({});
}

TEST_F(ClipBoardProviderTest, RefreshFlagsNotifyOnlyWhileOneIsSet) {
    QSignalSpy spy(&provider, &ClipBoardProvider::changed);
    provider.setRefreshStatusOfClipsSetction(QStringLiteral("All"), false);
    EXPECT_EQ(spy.count(), 0);
    provider.setRefreshStatusOfClipsSetction(QStringLiteral("Fav"), true);
    EXPECT_TRUE(provider.refreshFavClips());
    provider.setRefreshStatusOfClipsSetction(QStringLiteral("All"), false);
    // Clearing a flag that is not set notified nobody above, but here the same call does, because
    // the favourites flag is still set: 0, then 1, then 2.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ClipBoardProviderTest, DefaultsResetSilently) {
    fill();
    for (int i = 0; i < 3; ++i)
        provider.countPaste();
    // Created after the filling and the pastes, so that only the reset itself could raise the
    // count.
    QSignalSpy spy(&provider, &ClipBoardProvider::changed);
    provider.setAllClipsDataToDefault();
    EXPECT_TRUE(provider.allClips().isEmpty());
    EXPECT_TRUE(provider.favClips().isEmpty());
    EXPECT_EQ(provider.pasteCount(), 0);
    EXPECT_EQ(spy.count(), 0);
}
