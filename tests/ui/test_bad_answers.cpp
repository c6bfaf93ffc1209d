// Answers no well-behaved service gives, met while the clip list fetches its next page: the list
// keeps the rows it showed, nothing crashes, and the window keeps answering while the answer
// arrives, is refused or is decoded.
#include "core/desktop_toast.h"
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "screens/home/clips/screen_all_clips_view.h"
#include "services/exception_sending_service.h"
#include "services/request_pipeline.h"
#include "support/signed_in_client.h"
#include "utils/alerts.h"
#include "widgets/clip_list_view.h"
#include "widgets/widget_clip_tile.h"
#include "support/settings_change.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>

using Json = nlohmann::ordered_json;

namespace {

// How long the event loop went without running a timer that asks every 10 ms. A window whose
// loop stalls for longer than this does not answer input.
class LoopWatch {
  public:
    LoopWatch() {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_timer.start();
    }
    qint64 longestStallMs() const { return m_longest; }

  private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_longest = 0;
};

// A page of clips in the service's form whose third element holds a text id.
Json pageWithWrongTypes() {
    Json page = Json::array();
    for (int i = 0; i < 10; ++i)
        page.push_back({{"id", i == 2 ? Json("12") : Json(1000 + i)},
                        {"content", "c"},
                        {"isFavourite", false}});
    return Json{{"status", "Success"}, {"message", "Clips"}, {"content", page}};
}

struct Case {
    const char *label;
    Json fault;
    // A "Fail" envelope: the list leaves its message to nobody, so nothing is shown.
    bool failMessage = false;
};

class BadAnswers : public testing::Test {
  protected:
    void TearDown() override {
        changeSettings(
            [](BuildSettings &settings) { settings.requestTimeout = std::chrono::seconds(30); });
    }
    SignedInClient client;
};

} // namespace

TEST_F(BadAnswers, TheListKeepsItsRowsAndTheWindowKeepsAnswering) {
    const Case cases[] = {
        {"100,000 nested arrays", {{"kind", "deep"}, {"size", 100000}}},
        {"a 10 MB Fail message", {{"kind", "huge"}, {"size", 10 * 1024 * 1024}}, true},
        {"a 50 MB body", {{"kind", "huge"}, {"size", 50 * 1024 * 1024}}},
        {"an answer that never ends", {{"kind", "endless"}}},
        {"a connection reset mid-body", {{"kind", "reset"}}},
        {"a page with a text id",
         {{"kind", "raw"},
          {"httpStatus", 200},
          {"contentType", "application/json"},
          {"body", pageWithWrongTypes().dump()}}},
    };
    ASSERT_TRUE(client.start({{"generateClips", 15}})) << client.service().log().toStdString();
    changeSettings([](BuildSettings &settings) {
        // The time-out cut short, so that an answer that never ends is given up in a moment.
        settings.requestTimeout = std::chrono::milliseconds(1500);
        // Each case's fault report goes out, whatever an earlier case reported.
        settings.faultReportWindow = {};
    });
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        auto *view = new ScreenAllClipsView(client.session(), client.window());
        view->setWindowFlag(Qt::Window);
        view->resize(400, 330);
        view->show();
        view->start();
        ClipBoardProvider &clips = client.session().clips();
        ASSERT_TRUE(QTest::qWaitFor([&] { return clips.allClips().size() == 10; }));
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isLoading; }));
        QList<qint64> shown;
        for (const ClipRef &clip : clips.allClips())
            shown.append(clip->id.value_or(-1));

        Json fault = item.fault;
        fault["path"] = "/api/Clip/Select/List";
        const auto armed = client.service().dev("POST", QStringLiteral("/dev/fault"), fault);
        ASSERT_EQ(armed.status, 200) << armed.describe();
        DesktopToast::queue().clear();

        LoopWatch watch;
        QListView *list = view->listView();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->verticalScrollBar()->maximum() > 0; }));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isLoadingMore; }, 2000));
        ASSERT_TRUE(QTest::qWaitFor(
            [view] { return !view->isLoadingMore && RequestPipeline::requestsInFlight() == 0; },
            30000));

        QList<qint64> after;
        for (const ClipRef &clip : clips.allClips())
            after.append(clip->id.value_or(-1));
        EXPECT_EQ(after, shown);
        EXPECT_EQ(list->model()->rowCount(), 10);

        const QList<Toast> toasts = DesktopToast::queue().shownHistory();
        if (item.failMessage) {
            EXPECT_TRUE(toasts.isEmpty());
        } else {
            ASSERT_EQ(toasts.size(), 1);
            EXPECT_EQ(toasts[0].kind, ToastKind::Error);
            EXPECT_EQ(toasts[0].message, QStringLiteral("Something went wrong"));
        }
        // The window answered all along; before, laying out a 10 MB toast stalled it for about
        // 20 s. The bound is loose so that a loaded machine does not fail it.
        EXPECT_LT(watch.longestStallMs(), 1500) << "the event loop stalled";
        std::cout << "[ measured ] " << item.label << ": longest event-loop stall "
                  << watch.longestStallMs() << " ms" << std::endl;
        delete view;
    }
}

// A service message of 10 MB shown by the default alert: the toast bar lays out only its first
// few hundred characters, so the window keeps answering.
TEST_F(BadAnswers, ATenMegabyteMessageIsShownCutAndTheWindowKeepsAnswering) {
    ASSERT_TRUE(client.start()) << client.service().log().toStdString();
    client.window()->show();
    DesktopToast::queue().clear();
    QCoreApplication::processEvents();
    LoopWatch watch;
    Utils::showDefaultAlert(QString(10 * 1024 * 1024, u'x'));
    ASSERT_TRUE(QTest::qWaitFor([] { return DesktopToast::queue().current().has_value(); }));
    const Toast shown = *DesktopToast::queue().current();
    EXPECT_EQ(shown.message.size(), Utils::maxShownMessageLength);
    EXPECT_TRUE(shown.message.endsWith(QChar(0x2026)));
    EXPECT_LT(watch.longestStallMs(), 1500) << "the event loop stalled";
    std::cout << "[ measured ] 10 MB toast: longest event-loop stall " << watch.longestStallMs()
              << " ms" << std::endl;
}
