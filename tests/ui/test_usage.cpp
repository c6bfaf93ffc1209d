// The usage screen against the stand-in service: the figures of clips made on several
// platforms, how odd answers are shown, and removing every clip with its confirmation.
#include "settings_test_support.h"

#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "screens/home/settings/usage/screen_usage.h"
#include "screens/home/settings/usage/widget_precentage_indicator.h"
#include "screens/home/settings/usage/widget_usage_button.h"
#include "services/api_service.h"
#include "support/run_task.h"
#include "widgets/removal_confirmation.h"

#include <QLabel>
#include <QPushButton>

using namespace SettingsTests;

namespace {
// The order in which the screen lists its bars: entry i is compared with indicators()[i], so index
// 2 is Windows and index 3 is Mac. The names are lower case because the names in the service's
// answer are lower-cased before they are compared.
const QStringList platformKeys{"android", "ios", "windows", "mac", "web"};

Json clip(const char *content, const char *os, bool favourite = false, bool locked = false) {
    Json item{{"content", content}, {"deviceOS", os}, {"isFavourite", favourite}};
    if (locked) {
        item["isEncrypted"] = true;
        item["title"] = "Bank";
    }
    return item;
}

// Every test starts from the same nine clips: three from Windows, two from Android and one each
// from iOS, MacOS, Web and Linux. Two are favourites (w2, a1) and one is locked (w3), which is
// where the figures 9, 2 and 1 in the tests come from. Changing a seed means changing those
// figures.
class UsageTest : public testing::Test {
  protected:
    void SetUp() override {
        const Json clips = Json::array({
            clip("w1", "Windows"),
            clip("w2", "Windows", true),
            clip("w3", "Windows", false, true),
            clip("a1", "Android", true),
            clip("a2", "Android"),
            clip("i1", "iOS"),
            clip("m1", "MacOS"),
            clip("b1", "Web"),
            // A platform the screen has no bar for: counted in the total only.
            clip("l1", "Linux"),
        });
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs against
        // a client that did not start.
        ASSERT_TRUE(client.start(Json{{"clips", clips}})) << client.service().log().toStdString();
    }

    // Returns once the first load has ended, whether it worked or not; a test that expects a
    // failure checks loadFailed() afterwards. The wait is an EXPECT because the fatal ASSERT
    // macros can only be used in functions that return void.
    ScreenUsage *open() {
        auto *view = new ScreenUsage(client.session().clips(), client.session().app().theme);
        client.navigator()->push(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isBusy(); }));
        return view;
    }

    // The texts as shown, in the order all clips, favourites, encrypted clips. Comparing text
    // rather than numbers also covers how a figure is formatted.
    static QStringList counts(ScreenUsage *view) {
        QStringList texts;
        for (WidgetUsageButton *counter : view->counters())
            texts << counter->count();
        return texts;
    }

    // Shares from 0 to 1, not percentages, in the order of platformKeys.
    static std::vector<double> bars(ScreenUsage *view) {
        std::vector<double> fractions;
        for (WidgetPrecentageIndicator *row : view->indicators())
            fractions.push_back(row->percentage());
        return fractions;
    }

    // The next answer of a path, word for word.
    void answerNext(const char *path, const Json &body) {
        // The body is passed as dumped text inside the fault. It has to be armed before the
        // request it is meant for. A failed ASSERT here leaves only this helper, and the calling
        // test goes on.
        const auto reply = client.service().dev("POST", "/dev/fault",
                                                Json{{"path", path},
                                                     {"kind", "raw"},
                                                     {"httpStatus", 200},
                                                     {"contentType", "application/json"},
                                                     {"body", body.dump()}});
        ASSERT_EQ(reply.status, 200) << reply.describe();
    }

    // Fills both clip lists of the holder from the service, as the clip lists do.
    void loadClipLists() {
        ClipBoardProvider &clips = client.session().clips();
        // An answer without an array as its content gives an empty list, which the assertions at
        // the end of the helper then report. Each call builds new records, so a favourite is held
        // here as two separate records, one in each list.
        const auto load = [](const APIDataResponse &response) {
            QList<ClipRef> list;
            if (response.content && response.content->is_array())
                for (const Json &item : *response.content)
                    list.append(
                        std::make_shared<ModelClipDetails>(ModelClipDetails::fromJson(item)));
            return list;
        };
        clips.addAllClips(load(runTask(APIService::getClips(0, QString()))), "All");
        clips.addAllClips(load(runTask(APIService::getFavouritesClips(0, QString()))), "Fav");
        // Both lists must hold something first, or a later check that a clear has emptied them
        // would prove nothing.
        ASSERT_FALSE(clips.clips(ClipBoardProvider::Section::All).isEmpty());
        ASSERT_FALSE(clips.clips(ClipBoardProvider::Section::Fav).isEmpty());
    }

    SignedInClient client;
};
} // namespace

TEST_F(UsageTest, FiguresAreTheServiceCounts) {
    ScreenUsage *view = open();
    const APIDataResponse own = runTask(APIService::getStatistic());
    // The content is dereferenced on the next line, so an unsuccessful call has to end the test
    // here.
    ASSERT_EQ(own.status, QStringLiteral("Success"));
    const Json &figures = *own.content;
    EXPECT_EQ(counts(view),
              (QStringList{QString::number(figures["clipCount"].get<int>()),
                           QString::number(figures["favoriteClipCount"].get<int>()),
                           QString::number(figures["encryptedClipCount"].get<int>())}));
    // The comparison above would also pass if the service and the screen were wrong in the same
    // way; these fixed figures tie both to the seeded clips.
    EXPECT_EQ(counts(view), (QStringList{"9", "2", "1"}));

    // Each bar is its platform's share as the service computed it, in the fixed order.
    ASSERT_EQ(view->indicators().size(), 5);
    for (int i = 0; i < 5; ++i) {
        WidgetPrecentageIndicator *row = view->indicators()[i];
        EXPECT_EQ(row->OS(), platformKeys[i]);
        // Stays 0 when the service names no such platform, which is also what the bar must then
        // show. A percentage of 40 becomes a share of 0.4.
        double expected = 0;
        for (const Json &element : figures["osClipCount"])
            if (QString::fromStdString(element["os"].get<std::string>()).toLower() ==
                platformKeys[i])
                expected = element["percentage"].get<double>() / 100.0;
        EXPECT_DOUBLE_EQ(row->percentage(), expected) << row->OS().toStdString();
    }
    // The share is taken of all nine clips, including the Linux one that has no bar, so the five
    // bars add up to 8/9 and not to 1.
    EXPECT_NEAR(view->indicators()[2]->percentage(), 3.0 / 9.0, 0.0001);
    // The clip was seeded as "MacOS", yet the service's statistics name the platform so that it
    // lower-cases to "mac"; otherwise this bar would be 0.
    EXPECT_NEAR(view->indicators()[3]->percentage(), 1.0 / 9.0, 0.0001);
    // The label is the key with its first letter raised, not the platform's own spelling "iOS".
    EXPECT_EQ(view->indicators()[1]->label(), QStringLiteral("Ios"));
}

TEST_F(UsageTest, OddAnswers) {
    // Unknown platform names are left out, a missing count shows 0, whole percentages count.
    answerNext("/api/Clip/Statistics",
               Json{{"status", "Success"},
                    {"message", "Statistics"},
                    {"content",
                     {{"clipCount", 5},
                      {"encryptedClipCount", 1},
                      {"osClipCount",
                       {{{"os", "Windows"}, {"clipCount", 3}, {"percentage", 60.0}},
                        {{"os", "Android"}, {"clipCount", 2}, {"percentage", 40}},
                        {{"os", "MacOS"}, {"clipCount", 1}, {"percentage", 20.0}}}}}}});
    ScreenUsage *view = open();
    // The answer has no "favoriteClipCount", hence the 0 in the middle.
    EXPECT_EQ(counts(view), (QStringList{"5", "0", "1"}));
    // Windows 60.0 gives 0.6 and the whole number 40 gives 0.4 for Android. "MacOS" lower-cases to
    // "macos", which is not the key "mac", so its 20 is dropped and the fourth bar stays at 0.
    EXPECT_EQ(bars(view), (std::vector<double>{0.4, 0.0, 0.6, 0.0, 0.0}));

    // A failed reload stops the spinner and keeps what was shown.
    const auto armed = client.service().dev(
        "POST", "/dev/fault", Json{{"path", "/api/Clip/Statistics"}, {"kind", "500"}});
    ASSERT_EQ(armed.status, 200) << armed.describe();
    // The task ends with true although the load failed, so its result does not tell a failure from
    // a success.
    EXPECT_TRUE(runTask(view->callGetStatistipAPI()));
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(counts(view), (QStringList{"5", "0", "1"}));
    EXPECT_EQ(bars(view), (std::vector<double>{0.4, 0.0, 0.6, 0.0, 0.0}));

    // Figures that cannot be read keep the previous ones as well.
    answerNext("/api/Clip/Statistics",
               Json{{"status", "Success"}, {"message", "x"}, {"content", {{"clipCount", "many"}}}});
    EXPECT_TRUE(runTask(view->callGetStatistipAPI()));
    // The text "many" stands where a number is expected. The counters must not end up half
    // updated: all three keep the values of the last readable answer.
    EXPECT_EQ(counts(view), (QStringList{"5", "0", "1"}));

    // A clear answered with another word closes the confirmation and changes nothing.
    answerNext("/api/Clip/Clear", Json{{"status", "Success"}, {"message", "done"}});
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    // The cast gives null when something other than the confirmation is on top, and the assertion
    // below catches that.
    auto *dialog = qobject_cast<RemovalConfirmation *>(client.navigator()->top());
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.navigator()->top() == view; }));
    EXPECT_EQ(counts(view), (QStringList{"5", "0", "1"}));
    // The armed answer took the place of the real clear, so the service still holds all nine
    // clips. The status was "Success", which shows that the screen goes by the message as well.
    EXPECT_EQ(client.storedClips().size(), 9u);
}

TEST_F(UsageTest, AFailedFirstLoadOffersRetryInsteadOfZeros) {
    // The fault is kept without its path; the loop adds the path to a copy, since the table is
    // const.
    struct Case {
        const char *name;
        Json fault;
    };
    // Two of the cases arrive with HTTP status 200, so the screen has to judge the body too. The
    // drop needs a count above 1, or the automatic second try would be answered and no failure
    // would show.
    const Case cases[] = {
        {"an HTML error page", Json{{"kind", "html500"}}},
        // The network layer tries a dropped request once more by itself.
        {"no answer", Json{{"kind", "drop"}, {"count", 3}}},
        {"a refusal", Json{{"kind", "status"}, {"httpStatus", 200}, {"message", "Busy"}}},
        {"figures that cannot be read",
         Json{{"kind", "raw"},
              {"httpStatus", 200},
              {"contentType", "application/json"},
              {"body", R"({"status":"Success","message":"x","content":{"clipCount":"many"}})"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json fault = c.fault;
        fault["path"] = "/api/Clip/Statistics";
        ASSERT_EQ(client.service().dev("POST", "/dev/fault", fault).status, 200);
        ScreenUsage *view = open();
        EXPECT_TRUE(view->loadFailed());
        // The pointer is used on the following lines, so a missing button has to end the test
        // here.
        ASSERT_TRUE(view->retryButton());
        EXPECT_TRUE(view->retryButton()->isVisible());
        for (WidgetUsageButton *counter : view->counters())
            EXPECT_FALSE(counter->isVisible()) << "zeros shown for a failure";
        // Removing every clip is not offered while the figures are unknown.
        EXPECT_FALSE(view->deleteButton()->isVisible());

        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        // Both conditions are needed: isBusy() is already false in the failed state, and it would
        // be false again after a second failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isBusy() && !view->loadFailed(); }));
        EXPECT_EQ(counts(view), (QStringList{"9", "2", "1"}));
        EXPECT_TRUE(view->counters()[2]->isVisible());
        // Takes this case's screen off, so the next case opens a new one whose first load meets
        // its own fault.
        client.navigator()->pop();
    }
}

TEST_F(UsageTest, CountersAreNeverCut) {
    // The detail pane at the smallest window, and maximised.
    for (const int width : {383, 1100}) {
        SCOPED_TRACE(width);
        // Shown as a window of its own instead of being pushed on the navigator, so that resize()
        // alone decides its width.
        ScreenUsage view(client.session().clips(), client.session().app().theme);
        view.resize(width, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isBusy(); }));
        // Lets layout work still queued after the figures arrived run before any width is
        // measured.
        QCoreApplication::processEvents();
        for (WidgetUsageButton *counter : view.counters()) {
            auto *label = counter->findChild<QLabel *>(QStringLiteral("usageLabel"));
            ASSERT_TRUE(label);
            // A label narrower than its size hint would have its text cut.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            // The counter's right edge in the screen's coordinates: one that starts at x 260 and
            // is 120 wide ends at 380, which still fits in 383.
            EXPECT_LE(counter->mapTo(&view, QPoint(counter->width(), 0)).x(), view.width());
        }
    }
}

TEST_F(UsageTest, ClearAllClips) {
    loadClipLists();
    ScreenUsage *view = open();
    ClipBoardProvider &clips = client.session().clips();
    Navigator *navigator = client.navigator();

    // Every way out of the confirmation but "Yes" keeps the clips.
    for (const QString way : {"No", "Escape", "outside"}) {
        SCOPED_TRACE(way.toStdString());
        // These rounds open the confirmation from the keyboard; the clear further down opens it
        // with the mouse, so both ways are covered.
        view->deleteButton()->setFocus();
        pressKey(Qt::Key_Return);
        // A QPointer turns null when its object is deleted, so the check after leaving shows that
        // the dialog is really gone and not just hidden.
        QPointer<RemovalConfirmation> dialog =
            qobject_cast<RemovalConfirmation *>(navigator->top());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialogHeading"))->text(),
                  QStringLiteral("Are you sure you want to delete your all clips?"));
        EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("dialogText")));
        leaveConfirmation(way, dialog, navigator);
        EXPECT_FALSE(dialog);
        EXPECT_EQ(navigator->top(), view);
    }
    // Checked after all three rounds: none of them may have sent a clear.
    EXPECT_EQ(requestCount(client, QStringLiteral("/api/Clip/Clear")), 0);
    EXPECT_EQ(client.storedClips().size(), 9u);

    // Forgets the statistics request made when the screen opened, so that the count of 1 awaited
    // below is the reload after the clear.
    client.clearRequests();
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    QPointer<RemovalConfirmation> dialog = qobject_cast<RemovalConfirmation *>(navigator->top());
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog && navigator->top() == view; }));
    // isBusy() is also false before the reload has begun; the request count makes sure that it has
    // been sent.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return requestCount(client, QStringLiteral("/api/Clip/Statistics")) == 1 && !view->isBusy();
    }));
    EXPECT_EQ(client.storedClips().size(), 0u);
    // Both lists are empty at once, without a restart.
    EXPECT_TRUE(clips.clips(ClipBoardProvider::Section::All).isEmpty());
    EXPECT_TRUE(clips.clips(ClipBoardProvider::Section::Fav).isEmpty());
    // Real zeros are shown as figures, unlike after a failed first load, where the counters are
    // hidden.
    EXPECT_EQ(counts(view), (QStringList{"0", "0", "0"}));
    // With no clips left there is no total to take a share of, and each bar must still read 0.0.
    EXPECT_EQ(bars(view), (std::vector<double>(5, 0.0)));
}
