// The list model follows the clip holder row by row with no copy of its own, so it must keep
// Qt's model contract through every real-time change; the model tester aborts the test process
// at the first breach.
#include "core/desktop_toast.h"
#include "data/providers/clip_board_provider.h"
#include "flows/clip_listener.h"
#include "platform/desktop_notifications.h"
#include "widgets/clip_list_model.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;
using Section = ClipBoardProvider::Section;

// A real-time message as the listener receives it; the action decides what is done with the clip.
Json event(const char *action, qint64 id, bool favourite = false) {
    return Json{{"Id", id}, {"Content", "text"}, {"IsFavourite", favourite}, {"Action", action}};
}

ClipRef clip(qint64 id, bool favourite = false) {
    auto record = std::make_shared<ModelClipDetails>();
    record->id = id;
    record->content = QStringLiteral("clip %1").arg(id);
    record->isFavourite = favourite;
    return record;
}
} // namespace

TEST(ClipListModelTest, KeepsTheModelContractThroughEveryRealTimeChange) {
    ClipBoardProvider clips;
    clips.addAllClips({clip(1), clip(2, true), clip(3)}, QStringLiteral("All"));
    clips.addAllClips({clips.allClips()[1]}, QStringLiteral("Fav"));

    // Both models read from the holder, so they are declared after it and destroyed before it. The
    // testers in turn come after the models, and before the first change, as they check the
    // signals sent while rows change.
    ClipListModel all(clips, Section::All);
    ClipListModel favourites(clips, Section::Fav);
    QAbstractItemModelTester allTester(&all, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester favTester(&favourites,
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The steps build on each other, so their order matters. From 3 and 1 rows, adding 4 gives 4
    // and 1, and adding favourite 5 touches only the favourites: 4 and 2. Deleting 1 leaves 3 and
    // 2, and ClearAll empties both models.
    struct Step {
        Json event;
        int allRows;
        int favRows;
    } steps[] = {
        {event("Add", 4), 4, 1},         {event("Add", 5, true), 4, 2},
        {event("Edit", 2, false), 4, 1}, // no longer a favourite
        {event("Pin", 3, true), 4, 2},   {event("Delete", 1), 3, 2},
        {event("Pin", 3, false), 3, 1},  {Json{{"Action", "ClearAll"}, {"Id", nullptr}}, 0, 0},
        {event("Add", 6), 1, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.event.dump());
        ClipListener::handle(clips, 0, step.event);
        EXPECT_EQ(all.rowCount(), step.allRows);
        EXPECT_EQ(favourites.rowCount(), step.favRows);
    }
    // Paging and the loading row go through the same contract.
    all.setLoadingMore(true);
    // The page arrives while the loading row is showing, so the model has to announce the new rows
    // correctly with that extra row in place.
    clips.addNextPageClipsToAllClips({clip(7), clip(8)}, QStringLiteral("All"));
    all.setLoadingMore(false);
    // Clip 6 from the last step plus 7 and 8; the loading row is no longer counted.
    EXPECT_EQ(all.rowCount(), 3);
    clips.clearSection(Section::All);
    EXPECT_EQ(all.rowCount(), 0);
}

TEST(RecordersTest, KeepOnlyTheRecentPast) {
    DesktopToast &toasts = DesktopToast::queue();
    toasts.clear();
    DesktopNotifications &notifications = DesktopNotifications::instance();
    // Three times the toast limit is enough to push out old entries. The notification check below
    // counts on shownLimit being no larger than that.
    for (int i = 0; i < 3 * DesktopToast::historyLimit; ++i) {
        toasts.post(Toast{QStringLiteral("toast %1").arg(i)});
        toasts.dismissCurrent();
        notifications.show(QStringLiteral("Relavo"), QStringLiteral("note %1").arg(i));
    }
    ASSERT_EQ(toasts.shownHistory().size(), DesktopToast::historyLimit);
    // The newest entry is kept at the end and the oldest are dropped: with a limit of 50, the last
    // would be "toast 149".
    EXPECT_EQ(toasts.shownHistory().last().message,
              QStringLiteral("toast %1").arg(3 * DesktopToast::historyLimit - 1));
    ASSERT_EQ(notifications.shown().size(), DesktopNotifications::shownLimit);
    EXPECT_EQ(notifications.shown().last().second,
              QStringLiteral("note %1").arg(3 * DesktopToast::historyLimit - 1));
}
