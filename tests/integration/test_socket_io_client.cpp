// The real-time client against the stand-in service's socket.io 2 server, and against a bare
// WebSocket server for what a well-behaved server never does: stopping its pongs, bursts, and
// frames that are malformed or too large.
#include "realtime/socket_io_client.h"
#include "realtime/web_socket_connection.h"
#include "support/loopback_web_socket_server.h"
#include "support/stand_in_service.h"

#include <QElapsedTimer>
#include <QSslSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {
// Short delays so that reconnection happens within a test's patience.
SocketIoOptions fastOptions() {
    // The full 5 s to connect keeps a slow start from counting as a failed attempt; the handshake
    // tests cut it to 500 ms because one of their cases has to run into it.
    SocketIoOptions options;
    options.headers = {{"foo", "bar"}};
    options.reconnectionDelay = 20ms;
    options.reconnectionDelayMax = 200ms;
    options.connectTimeout = 5000ms;
    return options;
}

// What the client signalled, in order.
struct Recorder {
    // One event as it was signalled: its name, its parsed first argument and the raw text frame it
    // came in.
    struct Event {
        QString name;
        Json payload;
        QString frame;
    };

    // Create it before open(), or the first signals are missed. The lambdas capture this, which
    // stays valid because the QObject member makes the struct impossible to copy.
    explicit Recorder(SocketIoClient &client) {
        QObject::connect(&client, &SocketIoClient::connected, &context, [this] { ++connects; });
        QObject::connect(&client, &SocketIoClient::connectError, &context,
                         [this](const QString &message) { errors << message; });
        QObject::connect(&client, &SocketIoClient::disconnected, &context,
                         [this](const QString &reason) { disconnects << reason; });
        QObject::connect(&client, &SocketIoClient::eventReceived, &context,
                         [this](const QString &name, const Json &payload, const QString &frame) {
                             events.push_back({name, payload, frame});
                         });
    }

    // Text for failure messages. Errors and disconnect reasons are spelled out, events are only
    // counted, since a burst would flood the output.
    std::string describe() const {
        return "connects " + std::to_string(connects) + ", errors [" +
               errors.join(QStringLiteral("; ")).toStdString() + "], disconnects [" +
               disconnects.join(QStringLiteral("; ")).toStdString() + "], events " +
               std::to_string(events.size());
    }

    // Receiver of all four connections. When the recorder goes, which is before the client
    // declared ahead of it, Qt cuts them, so a signal from the client's destructor finds no dead
    // recorder.
    QObject context;
    // Counts each connected signal, so 2 means the client was up, lost the connection and came
    // back.
    int connects = 0;
    QStringList errors;
    QStringList disconnects;
    std::vector<Event> events;
};

// ---------------------------------------------------------------------------------------------
// Against the stand-in service

struct SeededUser {
    // Stays 0 when seeding failed; callers assert that it is above 0 before going on.
    int id = 0;
    StandInService::Headers session; // AuthToken + DeviceToken
};

// Creates an account through the service's dev route and returns what later requests need. It uses
// EXPECT because an ASSERT cannot return from a function that has a result.
SeededUser seedUser(StandInService &service) {
    const auto reply = service.dev("POST", QStringLiteral("/dev/seed"), Json::object());
    EXPECT_EQ(reply.status, 200) << reply.describe();
    const Json content = reply.content();
    // Looking up a key in something that is not an object would throw, so a failed reply gives the
    // default user with id 0 instead.
    if (!content.is_object()) return {};
    return {content["user"]["id"].get<int>(),
            {{"AuthToken", QByteArray::fromStdString(content["accessToken"].get<std::string>())},
             {"DeviceToken", QByteArray::fromStdString(content["deviceId"].get<std::string>())}}};
}

// Stores a clip over plain HTTP in the user's own session; the test then waits for it to come back
// over the socket. A failed ASSERT here leaves only this helper, and the calling test runs on.
void insertClip(StandInService &service, const SeededUser &user, const std::string &text) {
    const auto reply =
        service.request("POST", QStringLiteral("/api/Clip/Insert"),
                        Json{{"Content", text}, {"ContentType", "Text"}}, user.session);
    ASSERT_EQ(reply.status, 200) << reply.describe();
    ASSERT_EQ(reply.json["status"], "Success") << reply.describe();
}

// The service's open connections, waited for until they satisfy the condition.
bool waitForSockets(StandInService &service, const std::function<bool(const Json &)> &condition,
                    Json *last = nullptr, int timeoutMs = 10000) {
    // Qt's event loop runs between the tries, so the client under test keeps working while the
    // service is polled. The condition is only called with an array, and may therefore use size()
    // and indexes at once.
    Json sockets;
    const bool met = QTest::qWaitFor(
        [&] {
            sockets = service.dev("GET", QStringLiteral("/dev/sockets")).content();
            return sockets.is_array() && condition(sockets);
        },
        timeoutMs);
    // Filled in on a time-out too, so the caller can print the list that failed the condition.
    if (last) *last = sockets;
    return met;
}

// Registers for the user after every (re)connection, as the app does.
void registerOnConnect(SocketIoClient &client, int userId) {
    // The client is sender and context object in one, so the reference the lambda holds cannot
    // outlive it. The id goes out as text, "7" for user 7, whereas the service's list is compared
    // with the number.
    QObject::connect(&client, &SocketIoClient::connected, &client, [&client, userId] {
        client.emitEvent(QStringLiteral("Register"), Json{{"userid", std::to_string(userId)}});
    });
}

// The size check comes first because it guards the index: an empty list has no element 0. One
// registration, not merely some, shows that Register was not sent twice over the same connection.
bool oneConnectionRegisteredFor(const Json &sockets, int userId) {
    return sockets.size() == 1 && sockets[0]["userId"] == userId &&
           sockets[0]["registrations"] == 1;
}

// Follows one connection from both ends: first what the client refuses before open(), then what
// the service saw of the handshake, and last a clip event on its way back.
TEST(SocketIoClientServiceTest, HandshakeCarriesTheHeaderAndClipEventsArrive) {
    StandInService service;
    ASSERT_TRUE(service.start()) << service.log().toStdString();
    const SeededUser user = seedUser(service);
    ASSERT_GT(user.id, 0);

    SocketIoClient client(service.socketUrl(), fastOptions());
    // The WebSocket waits for the first connection.
    EXPECT_TRUE(client.findChildren<WebSocketConnection *>().isEmpty());
    // Before the connection is up, emitEvent reports false to its caller.
    EXPECT_FALSE(client.emitEvent(QStringLiteral("Register"), Json{{"userid", "1"}}));
    Recorder recorder(client);
    // Wired before open() so that the first connected signal already triggers it. The recorder was
    // connected earlier and so counts the connection before Register is sent.
    registerOnConnect(client, user.id);
    client.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 1; }, 10000))
        << recorder.describe();
    EXPECT_TRUE(client.isConnected());
    EXPECT_FALSE(client.sessionId().isEmpty());
    // A plain ws:// connection never creates a TLS socket, which would load the TLS plugins.
    EXPECT_TRUE(client.findChildren<QSslSocket *>().isEmpty());

    // Being connected is not yet being registered: Register only leaves once connected is
    // signalled. Inserting the clip before the service lists the user could lose the event.
    Json sockets;
    ASSERT_TRUE(waitForSockets(
        service, [&](const Json &s) { return oneConnectionRegisteredFor(s, user.id); }, &sockets))
        << sockets.dump();
    // Both ends must name the same session, which also proves that the listed connection is this
    // client's.
    EXPECT_EQ(sockets[0]["id"], client.sessionId().toStdString());
    EXPECT_EQ(sockets[0]["headers"]["foo"], "bar");
    EXPECT_EQ(sockets[0]["transport"], "websocket");
    // The query is compared as a whole, so an additional parameter fails the test as well as a
    // missing one.
    EXPECT_EQ(sockets[0]["query"], (Json{{"EIO", "3"}, {"transport", "websocket"}}));

    // The check mark lies outside ASCII, so the text also has to survive the UTF-8 conversions in
    // both directions.
    insertClip(service, user, "from another device ✓");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() == 1; }, 10000))
        << recorder.describe();
    const auto &event = recorder.events.front();
    EXPECT_EQ(event.name, QStringLiteral("Cliplistener"));
    EXPECT_EQ(event.payload["Content"], "from another device ✓");
    EXPECT_EQ(event.payload["Action"], "Add");
    EXPECT_EQ(event.payload["UserId"], user.id);
    // The record keeps the service's key order and its raw text stays at hand.
    ASSERT_TRUE(event.payload.is_object());
    // This needs ordered_json. The default json type sorts its keys, which would put Action first.
    EXPECT_EQ(event.payload.begin().key(), "Id");
    EXPECT_EQ((--event.payload.end()).key(), "Action");
    // The 4 marks an Engine.IO message and the 2 a Socket.IO event; the JSON array of name and
    // argument follows directly.
    EXPECT_TRUE(event.frame.startsWith(QStringLiteral(R"(42["Cliplistener",{"Id":)")))
        << event.frame.left(40).toStdString();
    EXPECT_TRUE(recorder.disconnects.isEmpty()) << recorder.describe();
}

// How a connection that was up goes away; each time the client must come back by itself and
// register again.
struct LossCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    // Runs while exactly one registered connection is up, and has to end that connection.
    std::function<void(StandInService &)> cause;
};

class SocketIoClientReconnectTest : public testing::TestWithParam<LossCase> {};

// Runs once per loss case: connect and register, lose the connection, wait for the second connect,
// then check that both ends agree on a fresh session and that events arrive singly.
TEST_P(SocketIoClientReconnectTest, ComesBackRegistersAgainAndGetsEachEventOnce) {
    StandInServiceOptions options;
    options.persistState = true; // the account and its session survive a restart
    StandInService service(options);
    ASSERT_TRUE(service.start()) << service.log().toStdString();
    const SeededUser user = seedUser(service);
    ASSERT_GT(user.id, 0);

    SocketIoClient client(service.socketUrl(), fastOptions());
    Recorder recorder(client);
    registerOnConnect(client, user.id);
    client.open();
    // Waiting for the registration, not just the connect, means the loss hits a settled
    // connection.
    ASSERT_TRUE(waitForSockets(service, [&](const Json &s) {
        return oneConnectionRegisteredFor(s, user.id);
    })) << recorder.describe();
    // Kept to prove later that the client made a new handshake, since each handshake brings its
    // own id.
    const QString firstSession = client.sessionId();

    GetParam().cause(service);

    // Nothing here calls open() again, so the second connect can only come from the client itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 2; }, 15000))
        << recorder.describe() << service.log().toStdString();
    // One loss gives one disconnected signal, however many retries it takes. Tries that fail in
    // between would be listed under errors, which this test leaves unchecked because a restart may
    // cause some.
    EXPECT_EQ(recorder.disconnects.size(), 1) << recorder.describe();
    EXPECT_NE(client.sessionId(), firstSession);
    // A successful connection sets the count back, so that the next loss starts from the short
    // delay again.
    EXPECT_EQ(client.reconnectAttempts(), 0);
    Json sockets;
    ASSERT_TRUE(waitForSockets(
        service, [&](const Json &s) { return oneConnectionRegisteredFor(s, user.id); }, &sockets))
        << sockets.dump();
    EXPECT_EQ(sockets[0]["id"], client.sessionId().toStdString());

    // The clips go in one at a time. If the first event came twice, either the wait for exactly
    // one would fail or the copy would sit at index 1, where "second after" is expected.
    insertClip(service, user, "first after");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() == 1; }, 10000));
    insertClip(service, user, "second after");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() >= 2; }, 10000));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].payload["Content"], "first after");
    EXPECT_EQ(recorder.events[1].payload["Content"], "second after");
}

// Has the service end its connections in the given way. It insists that exactly one was dropped,
// so a caller must have its single client connected first.
void dropSockets(StandInService &service, const char *mode) {
    const auto reply =
        service.dev("POST", QStringLiteral("/dev/sockets/drop"), Json{{"mode", mode}});
    ASSERT_EQ(reply.status, 200) << reply.describe();
    ASSERT_EQ(reply.content()["dropped"], 1) << reply.describe();
}

// Three kinds of loss: the whole service goes, the transport is closed, or the TCP connection is
// destroyed. The last argument puts the case's name in the test's name, as in
// Losses/SocketIoClientReconnectTest.ComesBackRegistersAgainAndGetsEachEventOnce/TcpDestroyed.
INSTANTIATE_TEST_SUITE_P(
    Losses, SocketIoClientReconnectTest,
    testing::Values(LossCase{"ServiceRestart",
                             [](StandInService &service) {
                                 // The client keeps dialling the URL it was built with, so it can
                                 // only come back if the restarted service listens on the same
                                 // port.
                                 const int port = service.socketPort();
                                 ASSERT_TRUE(service.restart()) << service.log().toStdString();
                                 ASSERT_EQ(service.socketPort(), port);
                             }},
                    LossCase{"TransportClosed",
                             [](StandInService &service) { dropSockets(service, "close"); }},
                    LossCase{"TcpDestroyed",
                             [](StandInService &service) { dropSockets(service, "terminate"); }}),
    [](const auto &info) { return std::string(info.param.name); });

// The counterpart to the loss cases: when the server itself says goodbye the client stays away
// until open() is called, and the same object can then be used again.
TEST(SocketIoClientServiceTest, ServerDisconnectEndsTheConnectionAndOpenStartsAgain) {
    StandInService service;
    ASSERT_TRUE(service.start()) << service.log().toStdString();
    SocketIoClient client(service.socketUrl(), fastOptions());
    Recorder recorder(client);
    client.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 1; }, 10000))
        << recorder.describe();

    dropSockets(service, "disconnect");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.disconnects.isEmpty(); }, 10000));
    // The whole list is compared, so a second reason for the same ending would fail too.
    EXPECT_EQ(recorder.disconnects, QStringList{QStringLiteral("io server disconnect")});
    // No reconnection is even scheduled.
    EXPECT_EQ(client.state(), SocketIoClient::State::Idle);

    client.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 2; }, 10000))
        << recorder.describe();
    // The state and the reason are checked with no wait in between, so close() has to settle both
    // before it returns.
    client.close();
    EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
    EXPECT_EQ(recorder.disconnects.last(), QStringLiteral("io client disconnect"));
    EXPECT_TRUE(waitForSockets(service, [](const Json &s) { return s.empty(); }));
    // It left the namespace before closing, rather than just going away.
    EXPECT_TRUE(service.log().contains(QStringLiteral("(client namespace disconnect)")))
        << service.log().toStdString();
    // Checked last on purpose: the wait above ran the event loop, which gave an unwanted
    // reconnection the chance to show.
    EXPECT_EQ(recorder.connects, 2);
}

// ---------------------------------------------------------------------------------------------
// Against a bare WebSocket server that says exactly what a test tells it to

QString openPacket(int pingIntervalMs = 25000, int pingTimeoutMs = 5000) {
    // The 0 marks an Engine.IO open packet, whose timings the client must follow. The 25 s default
    // keeps pings out of tests that end sooner. The sid is the same for each connection, so tests
    // count connections instead of comparing ids.
    return QStringLiteral(R"(0{"sid":"raw","upgrades":[],"pingInterval":%1,"pingTimeout":%2})")
        .arg(pingIntervalMs)
        .arg(pingTimeoutMs);
}

using Peer = LoopbackWebSocketServer::Peer;

// Greets each connection with frames a test can choose, and answers the client's pings until told
// to stop. In this protocol version the client sends the ping "2" and the server replies with the
// pong "3".
class RawServer {
  public:
    RawServer() {
        EXPECT_TRUE(m_server.isListening());
        // Goes through the greet member at the moment of connecting, so a test can replace greet
        // after construction as long as it does so before the client opens.
        m_server.onUpgraded = [this](Peer &socket, int number) { greet(socket, number); };
        m_server.onText = [this](Peer &socket, const QString &frame) {
            if (frame != QStringLiteral("2")) return;
            // Noted before the decision to answer, so unanswered pings are listed too. A test that
            // reads these times starts the clock before it opens the client.
            pings.push_back(clock.elapsed());
            if (answerPings) socket.sendTextMessage(QStringLiteral("3"));
        };
    }

    QUrl url() const { return m_server.httpUrl(); }
    int connections() const { return m_server.connections(); }
    // Sends to the newest connection.
    void send(const QString &frame) { m_server.latest().sendTextMessage(frame); }
    Peer &latest() { return m_server.latest(); }

    // What each new connection (numbered from 1) is told first.
    std::function<void(Peer &, int)> greet = [](Peer &socket, int) {
        socket.sendTextMessage(openPacket());
        socket.sendTextMessage(QStringLiteral("40"));
    };
    // When false, the connection stays open but silent, which only the client's own time-out can
    // detect.
    bool answerPings = true;
    // When each ping arrived, on one clock.
    std::vector<qint64> pings;
    QElapsedTimer clock;

  private:
    // Declared last and so destroyed first: its callbacks use the members above, which must still
    // exist while it shuts down.
    LoopbackWebSocketServer m_server;
};

// Two phases on one connection: with pongs it must hold and ping at the announced pace, without
// them it must end in time and be replaced.
TEST(SocketIoClientRawTest, PingsAtTheAnnouncedIntervalAndDropsAConnectionWithoutPongs) {
    constexpr int interval = 100;
    constexpr int timeout = 300;
    RawServer server;
    // Both values are constants, so the lambda needs no capture. The second connection gets the
    // same short timings.
    server.greet = [](Peer &socket, int) {
        socket.sendTextMessage(openPacket(interval, timeout));
        socket.sendTextMessage(QStringLiteral("40"));
    };
    server.clock.start();
    SocketIoClient client(server.url(), fastOptions());
    Recorder recorder(client);
    client.open();

    ASSERT_TRUE(QTest::qWaitFor([&] { return server.pings.size() >= 4; }, 10000))
        << recorder.describe();
    // Only a lower bound, with a tenth of slack for timers that fire early: at 100 ms, gaps from
    // 90 ms pass. A busy machine can stretch a gap, so there is no upper bound.
    for (size_t i = 1; i < server.pings.size(); ++i)
        EXPECT_GE(server.pings[i] - server.pings[i - 1], interval * 9 / 10) << "ping " << i;
    EXPECT_TRUE(recorder.disconnects.isEmpty()) << recorder.describe();

    // Pings already answered do not count against the client; the silence begins with the next
    // one.
    server.answerPings = false;
    QElapsedTimer silence;
    silence.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.disconnects.isEmpty(); }, 10000));
    const qint64 noticed = silence.elapsed();
    EXPECT_EQ(recorder.disconnects, QStringList{QStringLiteral("ping timeout")});
    // The next ping is due within one interval; its pong is waited for one time-out.
    EXPECT_GE(noticed, timeout * 9 / 10);
    // With 100 and 300 ms this allows 270 to 650 ms; the extra 250 ms cover polling and a busy
    // machine.
    EXPECT_LE(noticed, interval + timeout + 250);

    // Needed before the new connection sends its first ping, or that one would time out as well.
    server.answerPings = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 2; }, 10000))
        << recorder.describe();
    EXPECT_EQ(server.connections(), 2);
}

TEST(SocketIoClientRawTest, BurstOfEventsArrivesInOrderWithNoneLostOrDoubled) {
    RawServer server;
    SocketIoClient client(server.url(), fastOptions());
    Recorder recorder(client);
    client.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 1; }, 10000));

    constexpr int count = 1000;
    // arg() replaces both %1 markers, so number 7 carries Id 7 and "clip 7". The loop does not
    // wait for the client between frames.
    for (int i = 0; i < count; ++i)
        server.send(QStringLiteral(R"(42["Cliplistener",{"Id":%1,"Content":"clip %1"}])").arg(i));
    // An end marker: with order kept, its arrival means that nothing sent before it is still on
    // the way, so the count can be checked at once.
    server.send(QStringLiteral(R"(42["end"])"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !recorder.events.empty() && recorder.events.back().name == "end"; }, 20000))
        << recorder.describe();

    ASSERT_EQ(recorder.events.size(), size_t(count + 1));
    // ASSERT stops at the first wrong entry; EXPECT could report a thousand failures for one
    // shift.
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(recorder.events[i].name, QStringLiteral("Cliplistener"));
        ASSERT_EQ(recorder.events[i].payload["Id"], i);
    }
    // An event that has a name and no argument is delivered with a null payload.
    EXPECT_TRUE(recorder.events.back().payload.is_null());
}

TEST(SocketIoClientRawTest, SkipsMalformedAndUnexpectedFramesAndKeepsWorking) {
    RawServer server;
    SocketIoClient client(server.url(), fastOptions());
    Recorder recorder(client);
    client.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 1; }, 10000));

    // The brackets balance, so this is valid JSON that is merely nested 100000 levels deep. Code
    // that recurses once per level could run out of stack on it.
    const QString deep =
        QStringLiteral(R"(42["deep",)") + QString(100000, u'[') + QString(100000, u']') + u']';
    // Three sorts are mixed here: text that is no packet, packets with broken or cut contents, and
    // well-formed packets that are out of place, such as a second open packet, a repeated "40", an
    // unasked pong or another namespace. The second open packet announces 1 ms timings, which must
    // not replace the agreed ones.
    const QStringList bad = {
        QString(),
        QStringLiteral("9"),
        QStringLiteral("garbage"),
        QStringLiteral(R"({"sid":"x"})"),
        QStringLiteral("4"),
        QStringLiteral("42"),
        QStringLiteral("42garbage"),
        QStringLiteral(R"(42["Cliplistener",{"Content":"cut)"),
        QStringLiteral(R"(42{"name":"x"})"),
        QStringLiteral("42[]"),
        QStringLiteral("42[1,2]"),
        QStringLiteral("43[]"),
        QStringLiteral(R"(44"boom")"),
        QStringLiteral("41{}"),
        QStringLiteral(R"(451-["bin",{"_placeholder":true,"num":0}])"),
        QStringLiteral(R"(42/other,["elsewhere",1])"),
        QStringLiteral("49"),
        QStringLiteral("40"),
        openPacket(1, 1),
        QStringLiteral("3"),
        QStringLiteral("5"),
        QStringLiteral("6"),
        deep,
        QStringLiteral("42[\"") + QString(100000, u'x'),
    };
    // Each bad frame is followed by a numbered good one, so a frame that upsets its successor
    // leaves a gap. The 24 text frames and the binary one bring this to 25.
    int sent = 0;
    for (const QString &frame : bad) {
        server.send(frame);
        server.send(QStringLiteral(R"(42["ok",%1])").arg(sent++));
    }
    server.latest().sendBinaryMessage(QByteArray("\x04\x01\x02", 3));
    server.send(QStringLiteral(R"(42["ok",%1])").arg(sent++));

    ASSERT_TRUE(QTest::qWaitFor([&] { return int(recorder.events.size()) >= sent; }, 10000))
        << recorder.describe();
    // The wait accepts more than enough events, so that a bad frame delivered as an event shows up
    // here as a surplus.
    ASSERT_EQ(int(recorder.events.size()), sent) << recorder.describe();
    for (int i = 0; i < sent; ++i) {
        EXPECT_EQ(recorder.events[i].name, QStringLiteral("ok"));
        EXPECT_EQ(recorder.events[i].payload, i);
    }
    EXPECT_TRUE(recorder.disconnects.isEmpty()) << recorder.describe();
    // A repeated "40" must not signal connected again, and one server connection shows that the
    // client did not quietly reconnect.
    EXPECT_EQ(recorder.connects, 1);
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(server.connections(), 1);
}

TEST(SocketIoClientRawTest, FrameAboveTheLimitEndsTheConnectionNotTheClient) {
    RawServer server;
    SocketIoOptions options = fastOptions();
    // 1 MiB is 1048576 bytes: the first event below, at 1000000, fits under it, and the second, at
    // 4194304, is far above.
    options.maxFrameBytes = 1024 * 1024;
    SocketIoClient client(server.url(), options);
    Recorder recorder(client);
    client.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 1; }, 10000));

    // Builds a frame of exactly the given length: 10 characters of head, the filler, and 2 to
    // close. A size of 1000000 therefore leaves 999988 characters of payload, the number checked
    // below.
    const auto eventOfSize = [](qsizetype size) {
        const QString head = QStringLiteral(R"(42["big",")");
        return head + QString(size - head.size() - 2, u'a') + QStringLiteral(R"("])");
    };
    server.send(eventOfSize(1000 * 1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() == 1; }, 10000))
        << recorder.describe();
    EXPECT_EQ(recorder.events[0].payload.get_ref<const std::string &>().size(), 1000u * 1000 - 12);

    server.send(eventOfSize(4 * 1024 * 1024));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 2; }, 10000))
        << recorder.describe();
    EXPECT_EQ(recorder.disconnects.size(), 1) << recorder.describe();
    // send() picks the newest connection, so this travels over the replacement and shows that it
    // works.
    server.send(QStringLiteral(R"(42["after",1])"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() == 2; }, 10000))
        << recorder.describe();
    EXPECT_EQ(recorder.events[1].name, QStringLiteral("after"));
}

// A first connection whose handshake goes wrong; the client reports it, retries, and the
// second connection is a good one.
struct HandshakeCase {
    const char *name;
    // Sent in this order to the first connection only.
    QStringList frames;
};

class SocketIoClientHandshakeTest : public testing::TestWithParam<HandshakeCase> {};

TEST_P(SocketIoClientHandshakeTest, FailedAttemptIsReportedAndRetried) {
    RawServer server;
    const QStringList first = GetParam().frames;
    // Connections are numbered from 1, so only the first gets the faulty frames. The list is
    // captured by value and does not depend on the test's local variable.
    server.greet = [first](Peer &socket, int number) {
        const QStringList frames =
            number == 1 ? first : QStringList{openPacket(), QStringLiteral("40")};
        for (const QString &frame : frames)
            socket.sendTextMessage(frame);
    };
    SocketIoOptions options = fastOptions();
    // The case without an open packet sits out this whole time before the second attempt can
    // start.
    options.connectTimeout = 500ms;
    SocketIoClient client(server.url(), options);
    Recorder recorder(client);
    client.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 1; }, 10000))
        << recorder.describe();
    // One failed attempt gives one error. It is not a disconnect as well, because that connection
    // was never reported as up.
    EXPECT_EQ(recorder.errors.size(), 1) << recorder.describe();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.disconnects.isEmpty());
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(client.reconnectAttempts(), 0);
}

// The first two cases send a "40" after a bad open packet, which must not complete the connection.
// In the last one the open packet is good, but the 44 error packet refuses the namespace.
INSTANTIATE_TEST_SUITE_P(
    Handshakes, SocketIoClientHandshakeTest,
    testing::Values(
        HandshakeCase{"OpenPacketNotJson", {QStringLiteral("0{sid"), QStringLiteral("40")}},
        HandshakeCase{"OpenPacketWithoutTiming",
                      {QStringLiteral(R"(0{"sid":"a"})"), QStringLiteral("40")}},
        // Nothing counts before the open packet, which never comes: the attempt times out.
        HandshakeCase{"NoOpenPacket", {QStringLiteral("40"), QStringLiteral(R"(42["early",1])")}},
        HandshakeCase{"NamespaceRefused", {openPacket(), QStringLiteral(R"(44"Not authorized")")}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SocketIoClientRawTest, RefusedConnectionsAreRetriedUntilTheServerIsThere) {
    // A port that was just free: nothing listens there until the server starts below.
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free one. The probe closes at the end of this block, so
        // that the port is free again yet known.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), fastOptions());
    Recorder recorder(client);
    client.open();
    // Three errors mean three separate attempts, so a failed retry has to schedule the next one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.errors.size() >= 3; }, 10000))
        << recorder.describe();
    EXPECT_GE(client.reconnectAttempts(), 3);
    EXPECT_EQ(client.state(), SocketIoClient::State::WaitingToReconnect);

    // No events are processed between listening and setting onUpgraded, so the client's next try
    // cannot slip in before the greeting is in place.
    LoopbackWebSocketServer server(port);
    ASSERT_TRUE(server.isListening());
    server.onUpgraded = [](Peer &socket, int) {
        socket.sendTextMessage(openPacket());
        socket.sendTextMessage(QStringLiteral("40"));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connects == 1; }, 10000))
        << recorder.describe();
    EXPECT_EQ(client.reconnectAttempts(), 0);
    // The refused attempts count as errors only, since no connection was up that could be lost.
    EXPECT_TRUE(recorder.disconnects.isEmpty());
}
} // namespace
