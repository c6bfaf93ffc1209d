#include "core/build_settings.h"
#include "data/providers/app_holders.h"
#include "flows/user_session.h"
#include "flows/clip_listener.h"
#include "services/socket_service.h"
#include "support/stand_in_service.h"
#include "support/settings_change.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

class SocketServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(service.start()) << service.log().toStdString();
        const auto seeded = service.dev("POST", "/dev/seed", Json{{"email", "sync@relavo.test"}});
        ASSERT_EQ(seeded.status, 200) << seeded.describe();
        const Json content = seeded.content();
        userId = content["user"]["id"].get<qint64>();
        token = QString::fromStdString(content["accessToken"].get<std::string>());
        deviceId = QString::fromStdString(content["deviceId"].get<std::string>());

        ModelUserDetails user;
        user.id = userId;
        holders.auth.authResponse = ModelAuthResponse{user, std::nullopt, token};

        BuildSettings settings = BuildSettings::current();
        settings.socketUrl = service.socketUrl().toString();
        BuildSettings::install(settings);
        changeSettings([](BuildSettings &settings) {
            settings.channelReconnectDelay = std::chrono::milliseconds(50);
            settings.channelReconnectDelayMax = std::chrono::milliseconds(200);
        });
        Session::install(SessionAccess{.current = [this] { return holders.auth.authResponse; }});
    }

    void TearDown() override {
        session.channel().close();
        Session::install({});
    }

    // The service's registered connections for our user.
    int registeredConnections() {
        // Counts connections that carry both our user and the app's header. It asks the service on
        // each call, which makes it fit for polling.
        const auto reply = service.dev("GET", "/dev/sockets");
        int count = 0;
        for (const Json &socket : reply.content()) {
            const Json user = socket.value("userId", Json());
            const Json headers = socket.value("headers", Json::object());
            // A null user is a connection that has not registered yet. Searching the dumped text
            // finds the id whether the service holds it as a number or as a string, 7 or "7".
            if (!user.is_null() && user.dump().find(std::to_string(userId)) != std::string::npos &&
                headers.value("foo", Json()) == "bar")
                ++count;
        }
        return count;
    }

    // Sends the clip as the current user, over HTTP and not through the channel, so it can only
    // reach the clip list as a socket event.
    void insertClip(const QString &text) {
        const Json body = {{"UserId", userId},
                           {"UserEmail", email.toStdString()},
                           {"DeviceId", deviceId.toStdString()},
                           {"ContentType", "text"},
                           {"Content", text.toStdString()},
                           {"DeviceOS", "Android"},
                           {"IsEncrypted", false},
                           {"IsFavourite", false}};
        const auto reply =
            service.request("POST", "/api/Clip/Insert", body,
                            {{"AuthToken", token.toUtf8()}, {"DeviceToken", deviceId.toUtf8()}});
        ASSERT_EQ(reply.status, 200) << reply.describe();
    }

    AppHolders holders{false};
    UserSession session{holders};
    StandInService service;
    qint64 userId = 0;
    QString email = QStringLiteral("sync@relavo.test");
    QString token;
    QString deviceId;
};
} // namespace

TEST_F(SocketServiceTest, RegistersWithTheHeaderAndReceivesOwnClips) {
    session.channel().connectSocket();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredConnections() == 1; }, 10000));
    insertClip(QStringLiteral("from another device"));
    ClipBoardProvider &clips = session.clips();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clips.allClips().isEmpty(); }, 10000));
    EXPECT_EQ(clips.allClips()[0]->content, QStringLiteral("from another device"));
}

TEST_F(SocketServiceTest, ReconnectingAfterARestartRegistersAgain) {
    session.channel().connectSocket();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredConnections() == 1; }, 10000));
    // The restarted service forgets everything; the same user comes back with the same id.
    service.stop();
    ASSERT_TRUE(service.start()) << service.log().toStdString();
    const auto seeded = service.dev("POST", "/dev/seed", Json{{"email", "sync@relavo.test"}});
    ASSERT_EQ(seeded.status, 200) << seeded.describe();
    ASSERT_EQ(seeded.content()["user"]["id"].get<qint64>(), userId);
    token = QString::fromStdString(seeded.content()["accessToken"].get<std::string>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredConnections() == 1; }, 15000));
    insertClip(QStringLiteral("after the restart"));
    ClipBoardProvider &clips = session.clips();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clips.allClips().isEmpty(); }, 10000));
    EXPECT_EQ(clips.allClips()[0]->content, QStringLiteral("after the restart"));
}

TEST_F(SocketServiceTest, OpeningAgainKeepsTheOneConnectionSoEventsApplyOnce) {
    session.channel().connectSocket();
    SocketIoClient *first = session.channel().socket();
    session.channel().connectSocket();
    EXPECT_EQ(session.channel().socket(), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredConnections() == 1; }, 10000));
    insertClip(QStringLiteral("once"));
    ClipBoardProvider &clips = session.clips();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clips.allClips().isEmpty(); }, 10000));
    // Events arrive in order: once the last one is in, a doubled earlier one would be too.
    insertClip(QStringLiteral("last"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clips.allClips()[0]->content == QStringLiteral("last"); }, 10000));
    EXPECT_EQ(clips.allClips().size(), 2);
    EXPECT_EQ(registeredConnections(), 1);

    // Closed, the channel leaves the service.
    session.channel().close();
    EXPECT_EQ(session.channel().socket(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredConnections() == 0; }, 10000));
}

// A refused session that showed the splash leaves the channel open; whoever signs in next gets
// their live events over it.
TEST_F(SocketServiceTest, ASignInOverTheOpenChannelRegistersTheNewUser) {
    session.channel().connectSocket();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredConnections() == 1; }, 10000));
    SocketIoClient *channel = session.channel().socket();

    const auto seeded = service.dev("POST", "/dev/seed", Json{{"email", "next@relavo.test"}});
    ASSERT_EQ(seeded.status, 200) << seeded.describe();
    const Json content = seeded.content();
    ModelUserDetails next;
    next.id = content["user"]["id"].get<qint64>();
    holders.auth.authResponse = ModelAuthResponse{
        next, std::nullopt, QString::fromStdString(content["accessToken"].get<std::string>())};
    userId = *next.id;
    email = QStringLiteral("next@relavo.test");
    token = QString::fromStdString(content["accessToken"].get<std::string>());
    deviceId = QString::fromStdString(content["deviceId"].get<std::string>());

    // The main frame shows again for the new session.
    session.channel().connectSocket();
    EXPECT_EQ(session.channel().socket(), channel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredConnections() == 1; }, 10000));
    insertClip(QStringLiteral("for the next user"));
    ClipBoardProvider &clips = session.clips();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clips.allClips().isEmpty(); }, 10000));
    EXPECT_EQ(clips.allClips()[0]->content, QStringLiteral("for the next user"));
}

TEST(ClipListenerTest, AppliesEachActionAndSkipsFaultyEvents) {
    ClipBoardProvider clips;
    // Builds a well-formed event; the faulty ones below are written out by hand.
    auto event = [](const char *action, qint64 id, bool favourite = false) {
        return Json{
            {"Id", id}, {"Content", "text"}, {"IsFavourite", favourite}, {"Action", action}};
    };
    ClipListener::handle(clips, 0, event("Add", 1));
    ClipListener::handle(clips, 0, event("Add", 2, true));
    // A clip goes into one list or the other: number 1 is in the plain list and the favourite,
    // number 2, is not.
    EXPECT_EQ(clips.allClips().size(), 1);
    EXPECT_EQ(clips.favClips().size(), 1);
    ClipListener::handle(clips, 0, event("delete", 1)); // actions are compared exactly
    EXPECT_EQ(clips.allClips().size(), 1);
    // An id of the wrong type, and then a payload that is not an object: both must leave the lists
    // as they are, without an exception reaching the caller.
    ClipListener::handle(clips, 0, Json{{"Id", "not a number"}, {"Action", "Delete"}});
    ClipListener::handle(clips, 0, Json::array({1, 2}));
    EXPECT_EQ(clips.allClips().size(), 1);
    // Pinning number 1 puts it beside number 2 among the favourites.
    ClipListener::handle(clips, 0, event("Pin", 1, true));
    EXPECT_EQ(clips.favClips().size(), 2);
    // ClearAll works without an id and empties both lists, favourites included.
    ClipListener::handle(clips, 0, Json{{"Action", "ClearAll"}, {"Id", nullptr}});
    EXPECT_TRUE(clips.allClips().isEmpty());
    EXPECT_TRUE(clips.favClips().isEmpty());
}
