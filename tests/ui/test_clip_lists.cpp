// The clip lists against the stand-in service: paging at the very end of the list, search on
// every keystroke, refresh, real-time inserts, and what a tile paints.
#include "data/providers/clip_board_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/counter_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "flows/user_session.h"
#include "screens/home/clips/screen_all_clips_view.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/clips/screen_fav_clips_view.h"
#include "services/api_service.h"
#include "services/request_pipeline.h"
#include "services/socket_service.h"
#include "support/realtime_probe.h"
#include "support/run_task.h"
#include "support/signed_in_client.h"
#include "utils/date_format.h"
#include "utils/device_string.h"
#include "widgets/clip_list_model.h"
#include "widgets/clip_list_view.h"
#include "widgets/widget_clip_tile.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include "text_recorder.h"

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

namespace {
// A value that is not a string, such as null or a number, becomes an empty QString, because
// get<std::string>() would throw on it.
QString text(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// googletest builds a new fixture for each TEST_F, so every test has its own client, and its
// lists, counters and recorded requests start from nothing.
class ClipListsTest : public testing::Test {
  protected:
    // Must stay void: ASSERT_TRUE leaves the function with a bare return, which does not compile
    // in one that returns a value. scrollToEnd() is void for the same reason.
    void startClient(const Json &seed = Json::object()) {
        ASSERT_TRUE(client.start(seed)) << client.service().log().toStdString();
    }

    // The list fetches the service received, as (path, page, search text), oldest first.
    struct Fetch {
        QString path;
        int page = -1;
        QString value;
    };
    // Built again from client.requests() on each call, so it can be polled inside qWaitFor while
    // requests are still arriving. The path prefix lets both the List and the Favorite fetches
    // through.
    std::vector<Fetch> fetches() {
        std::vector<Fetch> result;
        for (const Json &request : client.requests()) {
            const QString path = text(request["path"]);
            if (!path.startsWith(QStringLiteral("/api/Clip/Select/"))) continue;
            // The query is split into its items while still percent-encoded, so an "&" typed into
            // the search field does not cut the value short.
            const QUrlQuery query(text(request["rawQuery"]));
            // FullyDecoded turns "%26" back into "&"; the default decoding would leave it escaped
            // and the comparison with the typed text would fail. A nextPage that is absent or not
            // a number reads as 0, since toInt() returns 0 on failure.
            result.push_back({path, query.queryItemValue(QStringLiteral("nextPage")).toInt(),
                              query.queryItemValue(QStringLiteral("value"), QUrl::FullyDecoded)});
        }
        return result;
    }

    // Qt::Window gives the view a window of its own although it is handed a parent. Changing
    // window flags hides a widget, so show() comes after it, and the size is set before start() so
    // that the first page is judged against the wanted height. At the default 330, ten rows
    // overflow the view and further pages need scrolling.
    template <typename View> View *showList(QSize size = {400, 330}) {
        auto *view = new View(client.session(), client.window());
        view->setWindowFlag(Qt::Window);
        view->resize(size);
        view->show();
        view->start();
        return view;
    }

    // True as soon as neither flag is set, which is also the case before a fetch has begun. After
    // an action that triggers a fetch, wait first for a sign that it started, then call this.
    // False means that qWaitFor timed out.
    static bool idle(ClipListPage *view) {
        return QTest::qWaitFor([view] { return !view->isLoading && !view->isLoadingMore; });
    }

    // Scrolls to the very end once the list has laid out its rows.
    static void scrollToEnd(ClipListPage *view, int rows) {
        QListView *list = view->listView();
        // A matching row count alone is not enough, because the scroll range is updated later,
        // when the rows are laid out. The range must cover all rows less one viewport, with one
        // pixel of slack: with tiles of 100 and a viewport of 250, ten rows need a maximum of at
        // least 749.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return list->model()->rowCount() == rows && list->verticalScrollBar()->maximum() > 0 &&
                   list->verticalScrollBar()->maximum() >=
                       (rows * WidgetClipTile::tileHeight - list->viewport()->height() - 1);
        })) << "rows "
            << list->model()->rowCount();
        // A scroll bar signals only when its value changes, so this counts as reaching the end
        // only if the bar was not there already. Rows added since the last call have raised the
        // maximum and make it a real move.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    }

    SignedInClient client;
};
} // namespace

TEST_F(ClipListsTest, PagesOfTenAreFetchedEachTimeTheEndIsReached) {
    startClient({{"generateClips", 25}});
    auto *view = showList<ScreenAllClipsView>();
    ClipBoardProvider &clips = client.session().clips();
    // Listens to the model's signals for the rest of the test and checks that they agree with its
    // rows, while pages are inserted and the loading row comes and goes.
    QAbstractItemModelTester tester(view->listView()->model());

    ASSERT_TRUE(QTest::qWaitFor([&] { return clips.allClips().size() == 10; }));
    ASSERT_TRUE(idle(view));
    // The first page is in already. The three scrolls bring pages of 10, 5 and 0 clips, so the
    // totals are 20, 25 and again 25.
    for (const int expected : {20, 25, 25}) {
        scrollToEnd(view, int(clips.allClips().size()));
        // Gives the fetch time to begin; without this wait idle() could succeed before the scroll
        // has led to anything.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isLoadingMore; }) || view->pageCounter > 0);
        ASSERT_TRUE(idle(view));
        EXPECT_EQ(clips.allClips().size(), expected);
    }
    // The counter stands one past the last page asked for: pages 0 to 3 leave it at 4, the empty
    // last page included.
    EXPECT_EQ(view->pageCounter, 4);
    const auto sent = fetches();
    ASSERT_EQ(sent.size(), 4u);
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(sent[page].path, QStringLiteral("/api/Clip/Select/List"));
        EXPECT_EQ(sent[page].page, page);
    }
    // The loading row is gone once the fetches have ended.
    EXPECT_EQ(view->listView()->model()->rowCount(), 25);
}

TEST_F(ClipListsTest, AListShorterThanTheViewNeverAsksForASecondPage) {
    startClient({{"generateClips", 3}});
    auto *view = showList<ScreenAllClipsView>({400, 700});
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return client.session().clips().allClips().size() == 3; }));
    ASSERT_TRUE(idle(view));
    // With all three rows in view the maximum is 0, so nothing moves. processEvents() then gives
    // queued checks a chance to ask for a page before the fetches are counted.
    view->listView()->verticalScrollBar()->setValue(
        view->listView()->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches().size(), 1u);
    EXPECT_EQ(view->body(), ClipListPage::Body::List);
}

// A list that does not fill its view cannot be scrolled to its end, so it asks for the next pages
// itself: until its rows overflow the view, or an answer shorter than a page says there are no
// more.
TEST_F(ClipListsTest, AListTallerThanItsRowsAsksForPagesUntilItCanScroll) {
    struct Case {
        int clips;
        int height; // of the list page; its view is somewhat lower
        // The nextPage values expected at the service, in this order. Their number also gives the
        // expected row count, at ten clips a page.
        std::vector<int> pages;
        bool scrolls;
    };
    const Case cases[] = {
        {30, 330, {0}, true},            // ten rows overflow a low window: the user scrolls
        {30, 1300, {0, 1}, true},        // ten rows fit, twenty do not
        {30, 2400, {0, 1, 2}, true},     // twenty rows fit, thirty do not
        {30, 3600, {0, 1, 2, 3}, false}, // thirty fit; the fourth page comes back empty
        {25, 3600, {0, 1, 2}, false},    // the third page is short: nothing more to ask for
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.clips << " clips, " << c.height << " high");
        // Each case needs a service of its own, because the seed differs and the recorded pages
        // must start from 0. The fixture's client is not started in this test.
        SignedInClient local;
        ASSERT_TRUE(local.start({{"generateClips", c.clips}}))
            << local.service().log().toStdString();
        auto *view = new ScreenAllClipsView(local.session(), local.window());
        view->setWindowFlag(Qt::Window);
        view->resize(740, c.height);
        view->show();
        view->start();
        ClipBoardProvider &clips = local.session().clips();
        // Pages asked for times ten, capped by what exists: one page of 30 clips gives 10 rows,
        // four pages give 30 and not 40, and three pages of 25 clips give 25.
        const size_t expectedRows = std::min<size_t>(c.clips, c.pages.size() * 10);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return size_t(clips.allClips().size()) == expectedRows; }));
        // No further page may follow: once nothing runs, queued checks get their turn.
        ASSERT_TRUE(idle(view));
        QCoreApplication::processEvents();
        // The events just processed may have started another fetch; it has to end before the
        // requests are read, or an unwanted page could be missed.
        ASSERT_TRUE(idle(view));
        std::vector<int> pages;
        for (const Json &request : local.requests()) {
            if (text(request["path"]) != QStringLiteral("/api/Clip/Select/List")) continue;
            pages.push_back(QUrlQuery(text(request["rawQuery"]))
                                .queryItemValue(QStringLiteral("nextPage"))
                                .toInt());
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(size_t(clips.allClips().size()), expectedRows);
        QScrollBar *bar = view->listView()->verticalScrollBar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (bar->maximum() > 0) == c.scrolls; }));
        // The view was built on this case's session, so it goes before local is destroyed at the
        // end of the loop body.
        delete view;
    }
}

TEST_F(ClipListsTest, EveryKeystrokeSendsAFirstPageSearchWithTheTextSoFar) {
    startClient({{"clips", {"cats & dogs", "a b", "other"}}});
    struct Case {
        const char *typed;
    };
    for (const Case &c : {Case{"&"}, Case{"a b"}, Case{" & "}, Case{"cat"}}) {
        SCOPED_TRACE(c.typed);
        auto *view = showList<ScreenAllClipsView>();
        ASSERT_TRUE(idle(view));
        // Drops the fetch of the initial load, so that only those caused by typing are counted. It
        // has to follow idle(), or that first fetch could still be recorded afterwards.
        client.clearRequests();
        const QString typed = QString::fromUtf8(c.typed);
        // One key event per character, so one fetch per character: " & " must send " ", " &" and "
        // & ", with the spaces at either end kept.
        QTest::keyClicks(view->searchField(), typed);
        // Fetches overlap while typing; wait until every one has reached the service.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fetches().size() >= size_t(typed.size()); }));
        ASSERT_TRUE(idle(view));
        const auto sent = fetches();
        ASSERT_EQ(sent.size(), size_t(typed.size()));
        // The fetches travel on parallel connections, so they may reach the service in any order.
        QStringList texts;
        for (const auto &fetch : sent) {
            EXPECT_EQ(fetch.page, 0);
            texts << fetch.value;
        }
        QStringList expected;
        // Every prefix of the typed text, the whole text included: "cat" gives "c", "ca" and
        // "cat".
        for (int i = 0; i < typed.size(); ++i)
            expected << typed.left(i + 1);
        texts.sort();
        expected.sort();
        EXPECT_EQ(texts, expected);
        delete view;
    }
}

TEST_F(ClipListsTest, SearchResultsReplaceTheList) {
    startClient({{"clips", {"cats & dogs", "a b", "other"}}});
    auto *view = showList<ScreenFavClipsView>();
    auto *all = showList<ScreenAllClipsView>();
    ASSERT_TRUE(idle(all));
    ClipBoardProvider &clips = client.session().clips();
    ASSERT_EQ(clips.allClips().size(), 3);
    // The three texts sent, "&", "& " and "& d", each occur only in "cats & dogs", so the expected
    // single row does not depend on which of them is answered last.
    QTest::keyClicks(all->searchField(), QStringLiteral("& d"));
    ASSERT_TRUE(idle(all));
    ASSERT_EQ(clips.allClips().size(), 1);
    EXPECT_EQ(clips.allClips()[0]->content, QStringLiteral("cats & dogs"));
    EXPECT_EQ(all->listView()->model()->rowCount(), 1);
    delete view;
}

// A slow answer for an older text must not replace the list of the text typed since.
TEST_F(ClipListsTest, ALateAnswerForAnOlderSearchTextIsDropped) {
    startClient({{"clips", {"cats & dogs", "a b", "other"}}});
    auto *all = showList<ScreenAllClipsView>();
    ASSERT_TRUE(idle(all));
    // Set only after the initial load has ended, because that load uses the same path and would
    // otherwise take the delay meant for the first search.
    ASSERT_EQ(client.service()
                  .dev("POST", QStringLiteral("/dev/fault"),
                       Json{{"path", "/api/Clip/Select/List"}, {"kind", "delay"}, {"delayMs", 600}})
                  .status,
              200);
    int answers = 0;
    RequestPipeline::setAnswerListener([&answers] { ++answers; });
    QTest::keyClicks(all->searchField(), QStringLiteral("z")); // held back by the service
    QTest::keyClick(all->searchField(), Qt::Key_Backspace);    // answered at once
    // The result is kept and asserted only after the listener is removed. An ASSERT here would
    // return at once and leave the pipeline with a listener that refers to the dead local counter.
    const bool bothAnswered = QTest::qWaitFor([&] { return answers == 2; });
    RequestPipeline::setAnswerListener({});
    ASSERT_TRUE(bothAnswered);
    ASSERT_TRUE(idle(all));
    QCoreApplication::processEvents();
    // No seeded clip contains "z", so the late answer would have left the list empty. The three
    // rows belong to the empty text that replaced it.
    EXPECT_EQ(client.session().clips().allClips().size(), 3);
    EXPECT_EQ(all->listView()->model()->rowCount(), 3);
}

TEST_F(ClipListsTest, RefreshReloadsTheFirstPageAndCountsOnlyForAllClips) {
    // One of the two clips is a favourite, so both lists have a first row to hold in the editor.
    startClient({{"clips", Json::array({"one", Json{{"content", "two"}, {"isFavourite", true}}})}});
    struct Case {
        bool all;
        int clicks;
        const char *path;
    };
    for (const Case &c :
         {Case{true, 1, "/api/Clip/Select/List"}, Case{false, 0, "/api/Clip/Select/Favorite"}}) {
        SCOPED_TRACE(c.path);
        // The two branches have different pointer types, and the cast to the common base lets the
        // conditional expression compile.
        ClipListPage *view = c.all ? static_cast<ClipListPage *>(showList<ScreenAllClipsView>())
                                   : showList<ScreenFavClipsView>();
        ASSERT_TRUE(idle(view));
        // The editor holds a listed clip; it keeps its id through the refresh and moves on to
        // the reloaded record of the same clip.
        ClipEditorProvider &editor = client.session().editor();
        // value(0) yields a null ClipRef for an empty list, which the next assertion reports.
        // Holding the reference also keeps the old record alive through the refresh, so a new
        // record cannot take its address and the pointer comparisons below stay meaningful.
        const ClipRef held =
            (c.all ? client.session().clips().allClips() : client.session().clips().favClips())
                .value(0);
        ASSERT_TRUE(held);
        editor.setClip(held);
        client.clearRequests();
        const int before = client.session().counter().clickedCount;
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        // The click must have led to a fetch before idle() is asked; otherwise the view could
        // still count as idle from before the refresh.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fetches().empty(); }));
        ASSERT_TRUE(idle(view));
        EXPECT_EQ(client.session().counter().clickedCount - before, c.clicks);
        const auto sent = fetches();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, QString::fromLatin1(c.path));
        EXPECT_EQ(sent[0].page, 0);
        ASSERT_TRUE(held->id.has_value());
        ASSERT_TRUE(editor.clip);
        EXPECT_EQ(editor.clip->id, held->id);
        // Same id but another object: a refresh replaces the records, and an editor left on the
        // old one would no longer share its record with the list. contains() below compares
        // pointers too, so it shows that the editor holds the very record that is listed.
        EXPECT_NE(editor.clip, held);
        const auto &reloaded =
            c.all ? client.session().clips().allClips() : client.session().clips().favClips();
        EXPECT_TRUE(reloaded.contains(editor.clip));
        EXPECT_FALSE(client.session().clips().refreshAllClips());
        EXPECT_FALSE(client.session().clips().refreshFavClips());
        EXPECT_EQ(view->body(), ClipListPage::Body::List);
        delete view;
    }
}

TEST_F(ClipListsTest, AnEmptyAccountShowsTheEmptyState) {
    startClient();
    auto *view = showList<ScreenAllClipsView>();
    // Read straight after start(), before the test waits for anything, so the first answer is
    // still outstanding. Empty may only appear once that answer is in.
    EXPECT_EQ(view->body(), ClipListPage::Body::Loading);
    ASSERT_TRUE(idle(view));
    EXPECT_EQ(view->body(), ClipListPage::Body::Empty);
}

TEST_F(ClipListsTest, TheExpandButtonTogglesTheDetailPane) {
    startClient();
    auto *view = showList<ScreenAllClipsView>();
    ResponsiveUiProvider &ui = client.session().app().layout;
    // The starting state is read and not assumed, so the test holds whether the pane begins open
    // or closed. The icon must agree with the new state, not merely change.
    const bool before = ui.isExpanded;
    QTest::mouseClick(view->expandButton(), Qt::LeftButton);
    EXPECT_EQ(ui.isExpanded, !before);
    EXPECT_EQ(view->expandIcon, ui.isExpanded);
}

TEST_F(ClipListsTest, AClipAddedOnAnyDeviceBecomesTheFirstRow) {
    startClient({{"generateClips", 2}});
    auto *section = new ScreenClipSection(client.session(), false, client.window());
    section->setWindowFlag(Qt::Window);
    section->resize(400, 500);
    section->show();
    client.session().channel().connectSocket();
    // Registered with the service, which only then sends this user's events to the connection.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RealtimeProbe::registerFrames(client.service(), client.userId()) >= 1; }));
    ClipListPage *list = section->currentList();
    ASSERT_TRUE(idle(list));
    ASSERT_EQ(list->listView()->model()->rowCount(), 2);

    // A clip is added: the service sends it back on the real-time channel.
    ModelClipDetails clip;
    clip.userId = client.userId();
    clip.userEmail = client.email();
    // The clip carries this machine's own device string although its deviceOS says Android; it
    // must still turn up as a new row.
    clip.deviceId = Utils::getDeviceString();
    clip.contentType = QStringLiteral("text");
    clip.content = QStringLiteral("from the phone");
    clip.deviceOS = QStringLiteral("Android");
    clip.isEncrypted = false;
    clip.isFavourite = false;
    const APIDataResponse added = runTask(APIService::clipController(clip, QStringLiteral("add")));
    ASSERT_EQ(added.status, QStringLiteral("Success"));
    // The answer to the request and the event on the channel arrive separately, so a successful
    // answer does not mean that the row is there yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->listView()->model()->rowCount() == 3; }));
    EXPECT_EQ(list->listView()->model()->index(0, 0).data().toString(),
              QStringLiteral("from the phone"));
    delete section;
}

TEST(ClipRowTexts, SourceAndDateFollowWhatTheClipHolds) {
    struct Case {
        std::optional<QString> deviceOS;
        std::optional<QString> createdDate;
        const char *source;
        bool isNew;
    };
    for (const Case &c : {Case{std::nullopt, std::nullopt, "Copied Via N/A", true},
                          Case{QStringLiteral("Android"), QStringLiteral("2024-03-05T10:07:00"),
                               "Copied Via Android", false}}) {
        ModelClipDetails clip;
        clip.deviceOS = c.deviceOS;
        clip.createdDate = c.createdDate;
        EXPECT_EQ(ClipListModel::sourceLine(clip), QString::fromLatin1(c.source));
        // Only tells "New" from a date; how a date is written is checked in the next test.
        EXPECT_EQ(ClipListModel::dateText(clip) == QStringLiteral("New"), c.isNew);
    }
}

TEST(ClipRowTexts, DatesShowLocalTimeForServiceTimesAndUtcForMarkedOnes) {
    // A fixed zone an hour east of UTC, as on a PC in central Europe in March.
    qputenv("TZ", "UTC-1");
    // The C library rereads TZ when tzset() is called. The sign in a POSIX zone string counts
    // westwards, so "UTC-1" is one hour ahead of UTC.
    tzset();
    struct Case {
        const char *input;
        const char *shown;
    };
    // Times without a zone are taken as UTC and shown an hour later: 10:07 becomes 11:07 AM, and
    // 23:30 passes midnight into 12:30 AM of the next day. Times with a zone are shown in UTC:
    // 20:00Z stays 8:00 PM, and 20:00+02:00 is 18:00 UTC, so 6:00 PM. Month, day and hour have no
    // leading zeros, and two spaces separate date and time.
    for (const Case &c : {Case{"2024-03-05T10:07:00", "2024-3-5  11:07 AM"},
                          Case{"2024-03-05T23:30:00", "2024-3-6  12:30 AM"},
                          Case{"2024-12-31T09:05:00.123", "2024-12-31  10:05 AM"},
                          Case{"2024-03-05T20:00:00Z", "2024-3-5  8:00 PM"},
                          Case{"2024-03-05T20:00:00+02:00", "2024-3-5  6:00 PM"}}) {
        EXPECT_EQ(Utils::getFormatedDate(QString::fromLatin1(c.input)),
                  QString::fromLatin1(c.shown))
            << c.input;
    }
    // The environment belongs to the whole process, so tests that run later would otherwise keep
    // the fixed zone.
    qunsetenv("TZ");
    tzset();
}

TEST_F(ClipListsTest, ALockedTileShowsItsTitleAndNeverItsHiddenText) {
    startClient();
    struct Case {
        const char *content;
        bool locked;
        const char *title;      // expected among the painted texts
        const char *neverShown; // must appear in no painted text
    };
    const Case cases[] = {
        {"Notes/*~*/42/*~*/the hidden words", true, "Notes", "hidden words"},
        {"  Just a title  ", true, "Just a title", "  Just"},
        {"Bank/*~*/", true, "Bank", "/*~*/"},
        {"plain words", false, "plain words", "This note is locked."},
    };
    ClipBoardProvider &clips = client.session().clips();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        auto clip = std::make_shared<ModelClipDetails>();
        clip->id = 1;
        clip->content = QString::fromUtf8(c.content);
        clip->isEncrypted = c.locked;
        clip->isFavourite = false;
        clips.addAllClips({clip}, QStringLiteral("All"));
        ClipListModel model(clips, ClipBoardProvider::Section::All);
        WidgetClipTile tile;
        TextRecorder device;
        {
            // The inner block destroys the painter, and so ends the painting, before the recorded
            // texts are read and before the device itself goes away.
            QPainter painter(&device);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 400, WidgetClipTile::tileHeight);
            tile.paint(&painter, option, model.index(0));
        }
        // The line break keeps separately painted strings apart, so the end of one and the start
        // of the next cannot together look like a match.
        const QString painted = device.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(painted.contains(QString::fromUtf8(c.title))) << painted.toStdString();
        EXPECT_EQ(painted.contains(WidgetClipTile::lockedText), c.locked);
        EXPECT_FALSE(painted.contains(QString::fromUtf8(c.neverShown))) << painted.toStdString();
        // Nothing the model hands out for a locked row carries the hidden part either.
        if (c.locked) {
            // Walks the role numbers from Qt::DisplayRole, which is 0, up to IsLoadingRowRole, so
            // Qt's tooltip and accessibility roles are checked along with the model's own. A role
            // numbered above that bound is not visited; move the bound when adding one.
            for (int role = Qt::DisplayRole; role <= ClipListModel::IsLoadingRowRole; ++role)
                EXPECT_FALSE(
                    model.index(0).data(role).toString().contains(QString::fromUtf8(c.neverShown)))
                    << role;
        }
    }
}

TEST_F(ClipListsTest, TappingTwoTilesLeavesTheSecondInTheEditor) {
    startClient({{"clips", Json::array({"first", "second",
                                        Json{{"content", "Title/*~*/x"},
                                             {"isEncrypted", true},
                                             {"title", "Title"}}})}});
    auto *view = showList<ScreenAllClipsView>({400, 500});
    ASSERT_TRUE(idle(view));
    ClipListView *list = view->listView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 3; }));
    ResponsiveUiProvider &ui = client.session().app().layout;
    ui.isExpanded = false;
    const int before = client.session().counter().clickedCount;
    // visualRect() is in viewport coordinates and a scroll area takes its mouse events there, so
    // the click goes to the viewport and not to the list widget.
    const auto clickRow = [&](int row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    clickRow(1);
    clickRow(0);
    ClipEditorProvider &editor = client.session().editor();
    ASSERT_TRUE(editor.clip);
    const ClipRef first = client.session().clips().allClips()[0];
    EXPECT_EQ(editor.clip, first);
    // Taken from the record itself, so the test does not depend on the order in which the seeded
    // clips are listed. A clip without the encrypted field counts as unlocked.
    EXPECT_EQ(editor.isClipHidden, first->isEncrypted.value_or(false));
    EXPECT_EQ(client.session().counter().clickedCount - before, 2);
    EXPECT_TRUE(ui.isExpanded);
    EXPECT_FALSE(list->tile()->pressedIndex().isValid());

    // Arrows move through the list and Enter opens the selected clip.
    list->setFocus();
    // Starts from a known row: 0 and two steps down make 2, the last of the three. Moving alone
    // must not open a clip; the editor is compared after Enter.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    const ClipRef third = client.session().clips().allClips()[2];
    EXPECT_EQ(editor.clip, third);
    EXPECT_EQ(editor.isClipHidden, third->isEncrypted.value_or(false));
}
