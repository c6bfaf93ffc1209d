// The pure parts of the real-time client: what it makes of every kind of frame a server might
// send, what it writes, and how it spaces its reconnection attempts.
#include "realtime/engine_io_handshake.h"
#include "realtime/engine_io_packet.h"
#include "realtime/reconnect_backoff.h"
#include "realtime/socket_io_client.h"
#include "realtime/socket_io_packet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {
// One frame and the verdict on it. An empty type means the frame must be refused, and data is then
// not compared. The name becomes part of the test's name, so it has to be unique in the table and
// made of letters, digits or underscores.
struct EngineCase {
    const char *name;
    QString frame;
    std::optional<EngineIoPacket::Type> type; // nullopt: refused
    QString data;
};

class EngineIoPacketTest : public testing::TestWithParam<EngineCase> {};

TEST_P(EngineIoPacketTest, Parses) {
    const auto &c = GetParam();
    QString problem;
    const auto packet = EngineIoPacket::parse(c.frame, &problem);
    // Compares presence on both sides first and leaves the test on a mismatch. Past this point a
    // parsed packet implies that c.type holds a value, which the dereference further down relies
    // on.
    ASSERT_EQ(packet.has_value(), c.type.has_value()) << problem.toStdString();
    if (!packet) {
        // The empty frame and "7" skip the quoting check below: mid(1) would give an empty string,
        // which every QString contains, so the check would fail for them. For "9hello" the reason
        // must not contain "hello".
        EXPECT_FALSE(problem.isEmpty());
        // A reason never quotes the frame beyond its type digit.
        if (c.frame.size() > 1) EXPECT_FALSE(problem.contains(c.frame.mid(1)));
        return;
    }
    EXPECT_EQ(packet->type, *c.type);
    // Rows without data hold a null QString. QString treats null and empty as equal, so it does
    // not matter which of the two the parser gives for "1" or "3".
    EXPECT_EQ(packet->data.toString(), c.data);
}

using T = EngineIoPacket::Type;
// The digits 0 to 6 are taken and the rest of the frame is handed on untouched: "42[...]" is a
// Message whose data still starts with 2, the type digit of the Socket.IO packet inside. The
// refused rows guard the digit check. "４2" starts with a full-width digit, which QChar::isDigit
// would accept, and " 42" shows that leading blanks are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Frames, EngineIoPacketTest,
    testing::Values(EngineCase{"Open", QStringLiteral(R"(0{"sid":"a"})"), T::Open,
                               QStringLiteral(R"({"sid":"a"})")},
                    EngineCase{"Close", QStringLiteral("1"), T::Close, {}},
                    EngineCase{"PingProbe", QStringLiteral("2probe"), T::Ping,
                               QStringLiteral("probe")},
                    EngineCase{"Pong", QStringLiteral("3"), T::Pong, {}},
                    EngineCase{"Message", QStringLiteral(R"(42["x",{"é":"✓"}])"), T::Message,
                               QStringLiteral(R"(2["x",{"é":"✓"}])")},
                    EngineCase{"Upgrade", QStringLiteral("5"), T::Upgrade, {}},
                    EngineCase{"Noop", QStringLiteral("6"), T::Noop, {}},
                    EngineCase{"Empty", QString(), std::nullopt, {}},
                    EngineCase{"TypeSeven", QStringLiteral("7"), std::nullopt, {}},
                    EngineCase{"TypeNine", QStringLiteral("9hello"), std::nullopt, {}},
                    EngineCase{"Letter", QStringLiteral("secret text"), std::nullopt, {}},
                    EngineCase{"Json", QStringLiteral(R"({"sid":"a"})"), std::nullopt, {}},
                    EngineCase{"FullWidthDigit", QStringLiteral("４2"), std::nullopt, {}},
                    EngineCase{"Space", QStringLiteral(" 42"), std::nullopt, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EngineIoPacketTest, EncodesTypeThenData) {
    // Without a second argument the frame is the type digit alone. With data the two parts are
    // joined without a separator, so "4" and 2["a"] become 42["a"].
    EXPECT_EQ(EngineIoPacket::encode(T::Ping), QStringLiteral("2"));
    EXPECT_EQ(EngineIoPacket::encode(T::Message, u"2[\"a\"]"), QStringLiteral("42[\"a\"]"));
}

// One handshake text and its expected timing. The interval and timeout are compared for valid rows
// only, so refused rows leave them at 0.
struct HandshakeCase {
    const char *name;
    QString data;
    bool valid;
    int interval = 0;
    int timeout = 0;
};

class EngineIoHandshakeTest : public testing::TestWithParam<HandshakeCase> {};

TEST_P(EngineIoHandshakeTest, ReadsSessionAndTiming) {
    const auto &c = GetParam();
    QString problem;
    const auto handshake = EngineIoHandshake::parse(c.data, &problem);
    ASSERT_EQ(handshake.has_value(), c.valid) << problem.toStdString();
    if (!handshake) return;
    // The session id is not a column of the table. A new valid row therefore has to use "abc" as
    // its sid.
    EXPECT_EQ(handshake->sid, QStringLiteral("abc"));
    EXPECT_EQ(handshake->pingIntervalMs, c.interval);
    EXPECT_EQ(handshake->pingTimeoutMs, c.timeout);
}

// Both timings must be whole JSON numbers of at least 1: 0, -5, 2.5 and the text "25000" are
// refused. 86400000 ms, one day, is still accepted. 4294967296000 does not fit a 32-bit int and
// has to be refused, not narrowed. In ExtraMembersIgnored the timeout comes before the interval
// and their values differ, so reading by position or swapping the two would show.
INSTANTIATE_TEST_SUITE_P(
    OpenPackets, EngineIoHandshakeTest,
    testing::Values(
        HandshakeCase{"SocketIo2",
                      QStringLiteral(
                          R"({"sid":"abc","upgrades":[],"pingInterval":25000,"pingTimeout":5000})"),
                      true, 25000, 5000},
        HandshakeCase{
            "ExtraMembersIgnored",
            QStringLiteral(
                R"({"pingTimeout":2,"x":[1],"sid":"abc","pingInterval":1,"maxPayload":9})"),
            true, 1, 2},
        HandshakeCase{
            "LongestTiming",
            QStringLiteral(R"({"sid":"abc","pingInterval":86400000,"pingTimeout":86400000})"), true,
            86400000, 86400000},
        HandshakeCase{"NotJson", QStringLiteral("{sid:abc"), false},
        HandshakeCase{"NotObject", QStringLiteral(R"(["abc",25000,5000])"), false},
        HandshakeCase{"NoSid", QStringLiteral(R"({"pingInterval":1,"pingTimeout":1})"), false},
        HandshakeCase{"EmptySid", QStringLiteral(R"({"sid":"","pingInterval":1,"pingTimeout":1})"),
                      false},
        HandshakeCase{"NumericSid", QStringLiteral(R"({"sid":7,"pingInterval":1,"pingTimeout":1})"),
                      false},
        HandshakeCase{"NoTimeout", QStringLiteral(R"({"sid":"abc","pingInterval":1})"), false},
        HandshakeCase{"ZeroInterval",
                      QStringLiteral(R"({"sid":"abc","pingInterval":0,"pingTimeout":1})"), false},
        HandshakeCase{"NegativeTimeout",
                      QStringLiteral(R"({"sid":"abc","pingInterval":1,"pingTimeout":-5})"), false},
        HandshakeCase{"FractionalInterval",
                      QStringLiteral(R"({"sid":"abc","pingInterval":2.5,"pingTimeout":1})"), false},
        HandshakeCase{"TextInterval",
                      QStringLiteral(R"({"sid":"abc","pingInterval":"25000","pingTimeout":1})"),
                      false},
        HandshakeCase{
            "OverflowingInterval",
            QStringLiteral(R"({"sid":"abc","pingInterval":4294967296000,"pingTimeout":1})"),
            false}),
    [](const auto &info) { return std::string(info.param.name); });

// One packet text and its expected parts. The defaults describe a bare Connect packet: root
// namespace, no ack id, no attachments and JSON null as data, so a row spells out only what
// differs. Refused rows are judged by valid alone.
struct SocketCase {
    const char *name;
    QString text;
    bool valid;
    SocketIoPacket::Type type = SocketIoPacket::Type::Connect;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> ackId = std::nullopt;
    int attachments = 0;
    std::string data = "null"; // the JSON the packet carries, as compact text
};

class SocketIoPacketTest : public testing::TestWithParam<SocketCase> {};

TEST_P(SocketIoPacketTest, Parses) {
    const auto &c = GetParam();
    QString problem;
    const auto packet = SocketIoPacket::parse(c.text, &problem);
    ASSERT_EQ(packet.has_value(), c.valid) << problem.toStdString();
    if (!packet) {
        EXPECT_FALSE(problem.isEmpty());
        // Texts of up to four characters are exempt, because a tail as short as the "[]" of "2[]"
        // could stand in a reason without being quoted from the packet.
        EXPECT_FALSE(c.text.size() > 4 && problem.contains(c.text.mid(1)));
        return;
    }
    EXPECT_EQ(packet->type, c.type);
    EXPECT_EQ(packet->nsp, c.nsp);
    // Comparing the optionals themselves keeps a missing id apart from an id of 0.
    EXPECT_EQ(packet->ackId, c.ackId);
    EXPECT_EQ(packet->attachments, c.attachments);
    // Compares written text instead of values, so that 1.0 turned into 1, or members in another
    // order, fails. The Event row has both: its keys Id, Z, A are not sorted and Z is 1.0.
    EXPECT_EQ(packet->data.dump(), c.data);
}

// Builds an event with depth empty arrays inside each other after its name: nested(2) gives
// 2["deep",[[]]]. The event's own array is one more level, so the JSON is depth + 1 levels deep.
QString nested(int depth) {
    return QStringLiteral("2[\"deep\",") + QString(depth, u'[') + QString(depth, u']') + u']';
}

using S = SocketIoPacket::Type;
// After the type digit come an optional attachment count with "-", a namespace ended by a comma,
// an ack id and the JSON. 2/a,15["x",1] is an event in /a with id 15; 37[...] is an ack for id 7;
// 51-[...] announces one attachment. The nines of HugeAckId exceed qint64. nested(maxJsonDepth -
// 1) is exactly at the depth limit because the outer array counts too, and nested(maxJsonDepth) is
// one level over. FarTooDeep has to be refused without recursing through its 200,000 levels.
INSTANTIATE_TEST_SUITE_P(
    Packets, SocketIoPacketTest,
    testing::Values(
        SocketCase{"Connect", QStringLiteral("0"), true, S::Connect},
        SocketCase{"ConnectWithObject", QStringLiteral(R"(0{"sid":"x"})"), true, S::Connect, "/",
                   std::nullopt, 0, R"({"sid":"x"})"},
        SocketCase{"ConnectOtherNamespace", QStringLiteral("0/chat,"), true, S::Connect, "/chat"},
        SocketCase{"ConnectNamespaceWithoutComma", QStringLiteral("0/chat"), true, S::Connect,
                   "/chat"},
        SocketCase{"Disconnect", QStringLiteral("1"), true, S::Disconnect},
        SocketCase{"Event", QStringLiteral(R"(2["Cliplistener",{"Id":12,"Z":1.0,"A":null}])"), true,
                   S::Event, "/", std::nullopt, 0,
                   R"(["Cliplistener",{"Id":12,"Z":1.0,"A":null}])"},
        SocketCase{"EventWithoutPayload", QStringLiteral(R"(2["ping"])"), true, S::Event, "/",
                   std::nullopt, 0, R"(["ping"])"},
        SocketCase{"EventWithAckId", QStringLiteral(R"(2/a,15["x",1])"), true, S::Event, "/a", 15,
                   0, R"(["x",1])"},
        SocketCase{"EventAtMaximumDepth", nested(SocketIoPacket::maxJsonDepth - 1), true, S::Event,
                   "/", std::nullopt, 0,
                   (QStringLiteral("[\"deep\",") + QString(SocketIoPacket::maxJsonDepth - 1, u'[') +
                    QString(SocketIoPacket::maxJsonDepth - 1, u']') + u']')
                       .toStdString()},
        SocketCase{"Ack", QStringLiteral(R"(37[{"status":"Success"}])"), true, S::Ack, "/", 7, 0,
                   R"([{"status":"Success"}])"},
        SocketCase{"ErrorText", QStringLiteral(R"(4"Invalid namespace")"), true, S::Error, "/",
                   std::nullopt, 0, R"("Invalid namespace")"},
        SocketCase{"BinaryEvent", QStringLiteral(R"(51-["b",{"_placeholder":true,"num":0}])"), true,
                   S::BinaryEvent, "/", std::nullopt, 1, R"(["b",{"_placeholder":true,"num":0}])"},
        SocketCase{"Empty", QString(), false},
        SocketCase{"UnknownType", QStringLiteral(R"(7["x"])"), false},
        SocketCase{"NotADigit", QStringLiteral("hello"), false},
        SocketCase{"TruncatedJson", QStringLiteral(R"(2["Cliplistener",{"Content":"my secr)"),
                   false},
        SocketCase{"TrailingGarbage", QStringLiteral(R"(2["x"]]})"), false},
        SocketCase{"EventWithoutData", QStringLiteral("2"), false},
        SocketCase{"EventObject", QStringLiteral(R"(2{"name":"x"})"), false},
        SocketCase{"EventEmptyArray", QStringLiteral("2[]"), false},
        SocketCase{"EventNumericName", QStringLiteral("2[1,2]"), false},
        SocketCase{"DisconnectWithData", QStringLiteral(R"(1"bye")"), false},
        SocketCase{"ConnectWithArray", QStringLiteral("0[]"), false},
        SocketCase{"AckObject", QStringLiteral(R"(31{"a":1})"), false},
        SocketCase{"ErrorNotJson", QStringLiteral("412x"), false},
        SocketCase{"BinaryWithoutCount", QStringLiteral(R"(5["b"])"), false},
        SocketCase{"BinaryZeroAttachments", QStringLiteral(R"(50-["b"])"), false},
        SocketCase{"HugeAckId", QStringLiteral(R"(29999999999999999999["x"])"), false},
        SocketCase{"TooDeep", nested(SocketIoPacket::maxJsonDepth), false},
        SocketCase{"FarTooDeep", nested(200000), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SocketIoPacketTest, EncodedEventReadsBackWithKeyOrderAndText) {
    // The keys are deliberately unsorted, 2.0 must not become 2, and the value mixes non-ASCII
    // characters with escaped quotes. Each of these would show in the exact text compared below.
    const Json payload = Json::parse(R"({"userid":"12","z":"ü ✓ \"q\"","a":[1,2.0]})");
    const QString text = SocketIoPacket::encodeEvent(QStringLiteral("Register"), payload);
    EXPECT_EQ(text, QStringLiteral(R"(2["Register",{"userid":"12","z":"ü ✓ \"q\"","a":[1,2.0]}])"));
    const auto back = SocketIoPacket::parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->eventName(), QStringLiteral("Register"));
    // Element 0 of the event array is the name, so the payload comes back as element 1.
    EXPECT_EQ(back->data[1], payload);
}

TEST(SocketIoPacketTest, InvalidUtf8InAPayloadIsReplacedNotThrown) {
    // The byte 0xFF never occurs in UTF-8, and nlohmann's dump() throws on it by default. The
    // literal is split in two because "\xffb" would be read as one longer hex escape.
    const Json payload = {{"text", std::string("a\xff"
                                               "b")}};
    const QString text = SocketIoPacket::encodeEvent(QStringLiteral("x"), payload);
    // Compares only the part before the bad byte, which leaves the replacement character open. The
    // text as a whole must still parse.
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"(2["x",{"text":"a)")));
    EXPECT_TRUE(SocketIoPacket::parse(text));
}

TEST(SocketIoClientAddressTest, EndpointFollowsTheServerAddress) {
    // http becomes ws and https becomes wss, in whatever letter case, while ws stays as it is. The
    // path is replaced by /socket.io/. Other query members are kept in front, but an EIO of the
    // address gives way: ?token=t&EIO=4 ends as ?token=t&EIO=3&transport=websocket. Another scheme
    // or a missing host gives an empty address.
    const struct {
        const char *server;
        const char *endpoint; // empty: no usable address
    } cases[] = {
        {"http://127.0.0.1:1233/", "ws://127.0.0.1:1233/socket.io/?EIO=3&transport=websocket"},
        {"http://127.0.0.1:1233", "ws://127.0.0.1:1233/socket.io/?EIO=3&transport=websocket"},
        {"https://relavo.example:8443/",
         "wss://relavo.example:8443/socket.io/?EIO=3&transport=websocket"},
        {"HTTPS://relavo.example/", "wss://relavo.example/socket.io/?EIO=3&transport=websocket"},
        {"ws://localhost:9/", "ws://localhost:9/socket.io/?EIO=3&transport=websocket"},
        {"http://h:1/?token=t&EIO=4", "ws://h:1/socket.io/?token=t&EIO=3&transport=websocket"},
        {"ftp://h/", ""},
        {"http:///nohost", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        // An empty QUrl turns into an empty string, which is what the rows without an endpoint
        // compare against.
        EXPECT_EQ(SocketIoClient::endpointUrl(QUrl(QString::fromUtf8(c.server))).toString(),
                  QString::fromUtf8(c.endpoint))
            << c.server;
    }
}

TEST(ReconnectBackoffTest, DoublesFromTheFirstDelayUpToTheLongestWithSpread) {
    // The arguments are the first delay, the longest delay and the spread. With a spread of 0.5, a
    // random number from 0 up to 1 scales a delay by 0.5 up to 1.5.
    const ReconnectBackoff backoff(1000ms, 5000ms, 0.5);
    // The delay doubles per attempt, then the spread is applied, then the limit. Attempt 3 at
    // random 0.0 is 8000 ms halved to 4000 ms; limiting before the spread would give 2500 ms.
    // Attempt 2 at 0.999 comes to 5996 ms and is cut to 5000 ms. Attempt 1000000 checks that the
    // doubling does not overflow.
    const struct {
        int attempt;
        double random;
        std::chrono::milliseconds delay;
    } cases[] = {
        {0, 0.5, 1000ms}, {0, 0.0, 500ms},  {0, 0.999, 1499ms}, {1, 0.5, 2000ms},
        {1, 0.0, 1000ms}, {2, 0.5, 4000ms}, {2, 0.999, 5000ms}, {2, 0.0, 2000ms},
        {3, 0.0, 4000ms}, {3, 0.5, 5000ms}, {4, 0.0, 5000ms},   {1000000, 0.0, 5000ms},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backoff.delay(c.attempt, c.random), c.delay)
            << "attempt " << c.attempt << " random " << c.random;
}

TEST(ReconnectBackoffTest, CountsAttemptsUntilReset) {
    ReconnectBackoff backoff(1000ms, 5000ms, 0.5);
    // next() draws its own random number, so only bounds can be checked. The first delay lies
    // between 500 and 1500 ms. From the second on, the lowest possible is 2000 ms halved, and the
    // limit of 5000 ms is the highest.
    for (int i = 0; i < 6; ++i) {
        const auto delay = backoff.next();
        EXPECT_GE(delay, i == 0 ? 500ms : 1000ms);
        EXPECT_LE(delay, i == 0 ? 1500ms : 5000ms);
    }
    EXPECT_EQ(backoff.attempts(), 6);
    // The seventh call is exact whatever the random number: 64000 ms halved is still 32000 ms, far
    // above the limit.
    EXPECT_EQ(backoff.next(), 5000ms);
    backoff.reset();
    EXPECT_EQ(backoff.attempts(), 0);
    // A delay of at most 1500 ms shows that the doubling starts again from the first delay, not
    // just that the counter reads 0.
    EXPECT_LE(backoff.next(), 1500ms);
}
} // namespace
