// The service dies and comes back again and again while a client is signed in: each time the
// client must come back by itself, register exactly once, and receive what other devices add
// exactly once.
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "services/socket_service.h"
#include "support/realtime_probe.h"
#include "support/signed_in_client.h"
#include "support/settings_change.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using RealtimeProbe::OtherDevice;

namespace {
constexpr int restarts = 50;

// The product's series (1 s doubling to 5 s, spread by half) scaled down fifty times, so that 50
// restarts take seconds; the real bounds are checked on the back-off itself in the unit tests.
SocketIoOptions scaledDown() {
    SocketIoOptions options;
    options.reconnectionDelay = 20ms;
    options.reconnectionDelayMax = 100ms;
    options.randomizationFactor = 0.5;
    return options;
}

int occurrences(const QList<ClipRef> &clips, const QString &content) {
    int count = 0;
    for (const ClipRef &clip : clips)
        if (clip->content == content) ++count;
    return count;
}
} // namespace

TEST(RestartSoak, EveryRestartRegistersOnceAndEachClipArrivesOnce) {
    QElapsedTimer clock;
    clock.start();
    StandInServiceOptions serviceOptions;
    serviceOptions.persistState = true; // the account, its sessions and clips survive a kill
    SignedInClient client(serviceOptions);
    ASSERT_TRUE(client.start()) << client.service().log().toStdString();
    StandInService &service = client.service();
    const auto phone = OtherDevice::signIn(service, client.email(), client.password());
    ASSERT_TRUE(phone) << service.log().toStdString();

    SocketService &channel = client.session().channel();
    const SocketIoOptions options = scaledDown();
    changeSettings([&](BuildSettings &settings) {
        settings.channelReconnectDelay = options.reconnectionDelay;
        settings.channelReconnectDelayMax = options.reconnectionDelayMax;
    });
    channel.connectSocket();
    SocketIoClient *socket = channel.socket();
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RealtimeProbe::registerFrames(service, client.userId()) == 1; }, 10000));

    struct Scheduled {
        int attempt;
        qint64 delayMs;
    };
    std::vector<Scheduled> delays;
    QObject::connect(socket, &SocketIoClient::reconnectScheduled, socket,
                     [&](int attempt, qint64 delayMs) {
                         delays.push_back({attempt, delayMs});
                     });
    int reconnections = 0;
    QObject::connect(&channel, &SocketService::reconnected, socket, [&] { ++reconnections; });
    std::map<std::string, int> received; // "Add" events per content
    QObject::connect(&channel, &SocketService::clipListenerEvent, socket, [&](const Json &event) {
        if (event.value("Action", "") == "Add" && event["Content"].is_string())
            ++received[event["Content"].get<std::string>()];
    });

    ClipBoardProvider &clips = client.session().clips();
    int registrations = 0;
    int connectionsSeen = 0;
    int clipsOnce = 0;
    qint64 startingService = 0; // ms spent waiting for node to load and listen again
    for (int round = 1; round <= restarts; ++round) {
        const int port = service.socketPort();
        const qint64 restartStarted = clock.elapsed();
        ASSERT_TRUE(service.killAndRestart()) << service.log().toStdString();
        startingService += clock.elapsed() - restartStarted;
        ASSERT_EQ(service.socketPort(), port);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reconnections == round; }, 15000))
            << "round " << round << ": " << service.log().right(2000).toStdString();

        const QString text = QStringLiteral("clip from the phone after restart %1").arg(round);
        const auto inserted = phone->insertClip(service, client.userId(), client.email(), text);
        ASSERT_EQ(inserted.status, 200) << inserted.describe();
        ASSERT_TRUE(QTest::qWaitFor([&] { return received[text.toStdString()] >= 1; }, 10000))
            << "round " << round;
        // The restart's own reload of the first page may land after the event; either way the
        // clip is listed once.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return occurrences(clips.allClips(), text) >= 1; }, 10000))
            << "round " << round;

        // The Register frame goes first on a connection; by the time the clip's event is in, a
        // second one would have been counted.
        const int frames = RealtimeProbe::registerFrames(service, client.userId());
        const int opened = RealtimeProbe::openedConnections(service);
        EXPECT_EQ(frames, 1) << "round " << round;
        EXPECT_EQ(opened, 1) << "round " << round;
        registrations += frames;
        connectionsSeen += opened;
        if (received[text.toStdString()] == 1 && occurrences(clips.allClips(), text) == 1)
            ++clipsOnce;
    }
    // Anything late (a doubled event, a second reload) has had the time of one more round trip.
    const auto last =
        phone->insertClip(service, client.userId(), client.email(), QStringLiteral("closing clip"));
    ASSERT_EQ(last.status, 200) << last.describe();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received["closing clip"] == 1; }, 10000));
    for (int round = 1; round <= restarts; ++round) {
        const QString text = QStringLiteral("clip from the phone after restart %1").arg(round);
        EXPECT_EQ(received[text.toStdString()], 1) << "round " << round;
    }

    EXPECT_EQ(registrations, restarts);
    EXPECT_EQ(connectionsSeen, restarts);
    EXPECT_EQ(clipsOnce, restarts);
    EXPECT_EQ(reconnections, restarts);
    // Every wait between attempts stayed inside the series' bounds: no attempt at once, none
    // beyond the longest delay.
    ASSERT_FALSE(delays.empty());
    const qint64 shortest = qint64(options.reconnectionDelay.count() * 0.5);
    for (const Scheduled &scheduled : delays) {
        EXPECT_GE(scheduled.delayMs, shortest) << "attempt " << scheduled.attempt;
        EXPECT_LE(scheduled.delayMs, options.reconnectionDelayMax.count())
            << "attempt " << scheduled.attempt;
        if (scheduled.attempt == 1)
            EXPECT_LE(scheduled.delayMs, qint64(options.reconnectionDelay.count() * 1.5));
    }
    std::cout << "restart soak: " << restarts << " restarts, " << registrations
              << " registrations on " << connectionsSeen << " connections, " << clipsOnce
              << " clips received once each, " << delays.size() << " reconnection waits, "
              << clock.elapsed() << " ms in all, " << startingService
              << " ms of them starting the service" << std::endl;
    channel.close();
}
