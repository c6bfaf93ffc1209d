// What the real-time channel does when the service misbehaves: ends the connection itself, sends
// events for someone else, floods the client, or announces clips while the client cannot hear.
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "platform/window_manager.h"
#include "screens/home/clips/clip_list_page.h"
#include "screens/home/clips/screen_clip_section.h"
#include "screens/home/screen_navigation.h"
#include "services/socket_service.h"
#include "support/realtime_probe.h"
#include "support/signed_in_client.h"
#include "support/settings_change.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QListView>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using RealtimeProbe::OtherDevice;

namespace {
// Diagnostic lines written while a test runs.
QStringList *capturedLines = nullptr;
// Qt takes a plain function as message handler, so the lines reach a test through the global
// pointer instead of a capture. With the pointer null a line is dropped, and while this handler is
// installed the default one prints nothing.
void captureLine(QtMsgType, const QMessageLogContext &, const QString &line) {
    if (capturedLines) capturedLines->append(line);
}

class RealtimeFaultsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(client.start()) << client.service().log().toStdString();
        phone = OtherDevice::signIn(client.service(), client.email(), client.password());
        ASSERT_TRUE(phone) << client.service().log().toStdString();
        changeSettings([](BuildSettings &settings) {
            settings.channelReconnectDelay = 50ms;
            settings.channelReconnectDelayMax = 200ms;
        });
    }

    void TearDown() override {
        delete frame.data();
        client.session().channel().close();
    }

    // The main frame of the session with its lists loaded, and the channel it opens.
    void showFrame() {
        WindowManager &windows = WindowManager::instance();
        windows.ensureInitialized();
        QWidget *window = windows.window();
        frame = new ScreenNavigation(client.session(), window);
        if (!window->layout()) new QVBoxLayout(window);
        window->layout()->addWidget(frame);
        windows.setSize(QSize(900, 600));
        windows.show();
        // Both pointers may still be null early on, hence the checks before body(). Waiting until
        // the list is out of Loading keeps the first page from mixing with events that arrive once
        // the channel opens.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            ScreenClipSection *section = frame->clipSection();
            return section && section->currentList() &&
                   section->currentList()->body() != ClipListPage::Body::Loading;
        })) << "the first page never came";
        connectChannel();
    }

    void connectChannel() {
        client.session().channel().connectSocket();
        ASSERT_TRUE(QTest::qWaitFor([&] { return registerFrames() == 1; }, 10000));
    }

    int registerFrames() {
        return RealtimeProbe::registerFrames(client.service(), client.userId());
    }

    void insertFromPhone(const QString &text) {
        const auto reply =
            phone->insertClip(client.service(), client.userId(), client.email(), text);
        ASSERT_EQ(reply.status, 200) << reply.describe();
    }

    // Counts instead of answering yes or no, so a clip that is listed twice gives 2 and fails a
    // check for 1.
    int listed(const QString &content) {
        int count = 0;
        for (const ClipRef &clip : client.session().clips().allClips())
            if (clip->content == content) ++count;
        return count;
    }

    int requestsTo(const char *path) {
        int count = 0;
        for (const Json &request : client.requests())
            if (request.value("path", "") == path) ++count;
        return count;
    }

    SignedInClient client;
    std::optional<OtherDevice> phone;
    QPointer<ScreenNavigation> frame;
};

// How the service ends a connection on purpose.
class ServerEndedConnectionTest : public RealtimeFaultsTest,
                                  public testing::WithParamInterface<const char *> {};

TEST_P(ServerEndedConnectionTest, ComesBackWithTheBackoffAndShowsSyncOffMeanwhile) {
    showFrame();
    QLabel *indicator = frame->syncOffIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->accessibleName(), QStringLiteral("Sync is off"));
    EXPECT_FALSE(indicator->isVisibleTo(frame));

    // What the frame shows at each change, read after the frame has answered it.
    std::vector<std::pair<bool, bool>> changes; // (sync off, indicator visible)
    QObject::connect(&client.session().channel(), &SocketService::syncOffChanged, frame,
                     [&](bool off) {
                         changes.push_back({off, indicator->isVisibleTo(frame)});
                     });
    int reconnections = 0;
    QObject::connect(&client.session().channel(), &SocketService::reconnected, frame,
                     [&] { ++reconnections; });

    ASSERT_EQ(RealtimeProbe::endConnections(client.service(), client.userId(), GetParam()), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registerFrames() == 2; }, 10000))
        << client.service().log().right(2000).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reconnections == 1; }, 10000));
    const std::vector<std::pair<bool, bool>> expected{{true, true}, {false, false}};
    EXPECT_EQ(changes, expected);
    EXPECT_FALSE(client.session().channel().isSyncOff());

    insertFromPhone(QStringLiteral("after the service ended the connection"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listed(QStringLiteral("after the service ended the connection")) == 1; },
        10000));
}

INSTANTIATE_TEST_SUITE_P(Ends, ServerEndedConnectionTest,
                         testing::Values("disconnect", "engine-close"), [](const auto &info) {
                             // Google Test allows just letters, digits and underscores in these
                             // names, so "engine-close" cannot be used as it is.
                             return std::string(info.param) == "disconnect" ? "SocketIoDisconnect"
                                                                            : "EngineIoClose";
                         });

TEST_F(RealtimeFaultsTest, ClipsAnnouncedWhileDownAppearAfterTheReconnection) {
    ClipBoardProvider &clips = client.session().clips();
    connectChannel();
    insertFromPhone(QStringLiteral("heard live"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(QStringLiteral("heard live")) == 1; }, 10000));
    // The first connection reloads nothing: the lists fetch their own first page.
    EXPECT_EQ(requestsTo("/api/Clip/Select/List"), 0);
    client.clearRequests();

    // The service files this connection under another user, so the next clip is announced
    // where the client cannot hear it, as while the channel is down.
    constexpr qint64 elsewhere = 987654;
    ASSERT_TRUE(client.session().channel().socket()->emitEvent(
        QStringLiteral("Register"), Json{{"userid", std::to_string(elsewhere)}}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RealtimeProbe::registerFrames(client.service(), elsewhere) == 1; }));
    insertFromPhone(QStringLiteral("announced while down"));

    // What is shown stays shown until the answer replaces it.
    qsizetype fewest = clips.allClips().size();
    QObject::connect(&clips, &ChangeNotifier::changed, &clips,
                     [&] { fewest = std::min(fewest, clips.allClips().size()); });
    ASSERT_EQ(RealtimeProbe::endConnections(client.service(), elsewhere, "engine-close"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(QStringLiteral("announced while down")) == 1; },
                                10000));
    EXPECT_EQ(listed(QStringLiteral("heard live")), 1);
    EXPECT_EQ(fewest, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/Clip/Select/Favorite") == 1; }));
    EXPECT_EQ(requestsTo("/api/Clip/Select/List"), 1);
}

TEST_F(RealtimeFaultsTest, EventsForAnotherUserAreSkippedWithALineWithoutContent) {
    connectChannel();
    insertFromPhone(QStringLiteral("kept"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(QStringLiteral("kept")) == 1; }, 10000));
    QStringList lines;
    capturedLines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("relavo.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    auto add = [](qint64 id, qint64 user, const char *content) {
        return Json{{"Id", id},
                    {"UserId", user},
                    {"Content", content},
                    {"IsFavourite", false},
                    {"IsEncrypted", false},
                    {"Action", "Add"}};
    };
    // The user's own clip comes last: once "mine" is listed, the two foreign events before it have
    // been handled. The checks then expect two clips, "kept" and "mine", and two log lines, one
    // for each skipped event.
    const Json events =
        Json::array({Json{{"Id", nullptr}, {"UserId", client.userId() + 1}, {"Action", "ClearAll"}},
                     add(9001, client.userId() + 1, "someone else's secret"),
                     add(9002, client.userId(), "mine")});
    ASSERT_TRUE(RealtimeProbe::emitEvents(client.service(), client.userId(), events));
    // The result is kept and asserted after the handler, the rules and the pointer are put back,
    // because a failed ASSERT leaves the test at once and `lines` is a local.
    const bool arrived =
        QTest::qWaitFor([&] { return listed(QStringLiteral("mine")) == 1; }, 10000);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    capturedLines = nullptr;
    ASSERT_TRUE(arrived);

    // Neither the other user's clear nor their clip touched the list.
    EXPECT_EQ(client.session().clips().allClips().size(), 2);
    EXPECT_EQ(listed(QStringLiteral("kept")), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("another user")).size(), 2)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("secret")).isEmpty()) << lines.join('\n').toStdString();
}

TEST_F(RealtimeFaultsTest, BurstOfTwoHundredEventsKeepsTheListExactAndTheFrameAnswering) {
    showFrame();
    constexpr int burst = 200;
    Json events = Json::array();
    for (int i = 1; i <= burst; ++i)
        events.push_back(Json{{"Id", 50000 + i},
                              {"UserId", client.userId()},
                              {"Content", "burst clip " + std::to_string(i)},
                              {"IsFavourite", false},
                              {"IsEncrypted", false},
                              {"Action", "Add"}});
    // Each event is one frame; they arrive back to back.
    ASSERT_TRUE(RealtimeProbe::emitEvents(client.service(), client.userId(), events));
    ClipBoardProvider &clips = client.session().clips();
    // Waiting for at least 200 lets surplus clips end the wait too; the exact check that follows
    // then fails on them and also keeps the index loop within bounds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clips.allClips().size() >= burst; }, 20000))
        << clips.allClips().size();

    ASSERT_EQ(clips.allClips().size(), burst);
    QSet<qint64> ids;
    for (int index = 0; index < burst; ++index) {
        // Ids run from 50001 to 50200, so index 0 must hold 50000 + 200 - 0 = 50200 and index 199
        // must hold 50001. A missing id counts as 0 and fails.
        const ClipRef &clip = clips.allClips()[index];
        // Newest on top: the last event sent is first.
        EXPECT_EQ(clip->id.value_or(0), 50000 + burst - index) << "index " << index;
        ids.insert(clip->id.value_or(0));
    }
    EXPECT_EQ(ids.size(), burst);
    // The list on screen followed row by row, and the frame still answers a click.
    auto *view = frame->clipSection()->currentList()->findChild<QListView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == burst; }));
    QTest::mouseClick(frame->navigationEntry(1), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->navigationEntry(1)->isChecked(); }));
}
} // namespace
