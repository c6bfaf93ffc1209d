// The real-time channel's WebSocket connection against the stand-in service, whose `ws` server
// refuses anything the protocol forbids, and against a bare server on 127.0.0.1 for what a
// well-behaved server never does.
#include "realtime/socket_io_client.h"
#include "realtime/web_socket_connection.h"
#include "support/loopback_web_socket_server.h"
#include "support/stand_in_service.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace WebSocketFrame;
using Peer = LoopbackWebSocketServer::Peer;
using State = WebSocketConnection::State;

namespace {
// What a connection signalled, in order.
struct Recorder {
    // Messages are kept apart from the log, so a test can compare the log exactly as the story of
    // one connection. The slots hang on the context object. In each test the recorder is declared
    // after its connection and so destroyed before it, which means that nothing the connection
    // signals while it is destroyed can reach a dead recorder.
    explicit Recorder(WebSocketConnection &connection) {
        QObject::connect(&connection, &WebSocketConnection::connected, &context,
                         [this] { log << QStringLiteral("connected"); });
        QObject::connect(&connection, &WebSocketConnection::textMessageReceived, &context,
                         [this](const QString &message) { texts << message; });
        QObject::connect(&connection, &WebSocketConnection::binaryMessageReceived, &context,
                         [this](const QByteArray &message) { binaries << message; });
        QObject::connect(
            &connection, &WebSocketConnection::error, &context,
            [this](const QString &message) { log << QStringLiteral("error: ") + message; });
        QObject::connect(&connection, &WebSocketConnection::disconnected, &context,
                         [this] { log << QStringLiteral("disconnected"); });
    }

    // The tests expect "disconnected" as the last signal, so once this is true an error, if there
    // was one, is in the log already.
    bool ended() const { return log.contains(QStringLiteral("disconnected")); }
    std::string describe() const { return log.join(QStringLiteral("; ")).toStdString(); }

    QObject context;
    QStringList log;
    QStringList texts;
    QList<QByteArray> binaries;
};

QUrl wsUrl(const LoopbackWebSocketServer &server) {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/socket.io/").arg(server.port()));
}

TEST(WebSocketConnectionServiceTest, StrictServerTakesEveryLengthFormAndTheCloseHandshake) {
    StandInService service;
    ASSERT_TRUE(service.start()) << service.log().toStdString();
    // The argument caps the size of an incoming message in bytes: 1 << 20 is 1,048,576, far above
    // the short answers expected here.
    WebSocketConnection connection(1 << 20);
    Recorder recorder(connection);
    connection.open(SocketIoClient::endpointUrl(service.socketUrl()), {{"foo", "bar"}});
    // open() only starts the work and returns; the rest happens while qWaitFor runs the event
    // loop.
    EXPECT_EQ(connection.state(), State::Connecting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.texts.size() >= 2; }, 10000))
        << recorder.describe();
    EXPECT_EQ(recorder.log, QStringList{QStringLiteral("connected")});
    // Engine.IO and Socket.IO mark packets with leading digits. 0 opens the session and carries
    // its sid as JSON; 40 is a message (4) that holds a connect (0), and it comes here without the
    // test having sent anything.
    EXPECT_TRUE(recorder.texts[0].startsWith(QStringLiteral("0{\"sid\":")));
    EXPECT_EQ(recorder.texts[1], QStringLiteral("40"));

    // Events that ask for an acknowledgement, sized to each length form of a frame (in UTF-8
    // bytes); the server answers each only if it took the frame.
    const qsizetype sizes[] = {125, 126, 65535, 65536, 300000};
    int id = 0;
    // A WebSocket frame keeps a length up to 125 in its second byte, one from 126 to 65535 in two
    // further bytes and a longer one in eight. The first four sizes are the last and first values
    // on each side of those borders, and 300000 lies well inside the longest form.
    for (const qsizetype size : sizes) {
        // 42 marks an event and the number after it asks for an acknowledgement under that id, so
        // the first event starts with 421[ and its answer with 431[.
        const QString head = QStringLiteral(R"(42%1["Register",{"userid":"1","pad":")").arg(++id);
        const QString tail = QStringLiteral(R"("}])");
        // Mostly three-byte characters, so that text length and byte length differ.
        const qsizetype room = size - head.size() - tail.size();
        // For size 125 the head has 36 bytes and the tail 3, which leaves room for 86: 28 check
        // marks of three bytes and two x. That is 125 bytes but only 69 characters, so a length
        // counted in characters would give a wrong frame. Head and tail are plain ASCII, which is
        // why their size() can stand for bytes.
        const QString pad = QString(room / 3, QChar(0x2713)) + QString(room % 3, u'x');
        const QString event = head + pad + tail;
        // Guards the arithmetic above; one byte off and the border cases would no longer be
        // tested.
        ASSERT_EQ(event.toUtf8().size(), size);
        ASSERT_TRUE(connection.sendTextMessage(event));
    }
    // Two texts came before the events, so five answers bring the count to seven.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.texts.size() >= 2 + id; }, 10000))
        << recorder.describe() << service.log().toStdString();
    // Answers are expected in the order of sending: the one for id 1 is texts[2], the one for id 5
    // is texts[6].
    for (int i = 1; i <= id; ++i)
        EXPECT_TRUE(recorder.texts[1 + i].startsWith(QStringLiteral("43%1[").arg(i)))
            << recorder.texts[1 + i].left(40).toStdString();

    connection.close();
    // close() begins the handshake and does not end it. Until the server's close frame is back the
    // state is Closing, and no further message is accepted for sending.
    EXPECT_EQ(connection.state(), State::Closing);
    EXPECT_FALSE(connection.sendTextMessage(QStringLiteral("42[\"late\"]")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }, 10000)) << recorder.describe();
    // The server answered our close frame with its own.
    EXPECT_EQ(connection.closeCode(), CloseNormal);
    EXPECT_EQ(connection.state(), State::Unconnected);
    // An end that was asked for is not an error, so there is no reason text and no error line in
    // the log.
    EXPECT_TRUE(connection.errorString().isEmpty());
    EXPECT_EQ(recorder.log,
              (QStringList{QStringLiteral("connected"), QStringLiteral("disconnected")}));
    // The server's view of the end reaches its log in its own time, so it is polled as well.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return service.log().contains(QStringLiteral("disconnected (transport close)")); },
        10000))
        << service.log().toStdString();
}

TEST(WebSocketConnectionRawTest, FramesSentWithTheAnswerArriveWholeAndPingsAreAnswered) {
    LoopbackWebSocketServer server;
    // Everything goes out in the same write as the upgrade answer.
    server.onUpgraded = [](Peer &peer, int) {
        peer.sendTextMessage(QStringLiteral("first ✓"));
        // 0x01 is a text frame without the final bit, so the message stays open until a
        // continuation frame with the final bit, 0x80, brings the rest.
        peer.sendFrame(0x01, "sec");
        // A ping (0x89) between two fragments. The protocol allows control frames there, and the
        // client has to answer it without losing the half-received text.
        peer.sendFrame(0x89, "are you there");
        peer.sendFrame(0x80, "ond");
        // The size is passed because the first byte is zero, which would otherwise end the string.
        peer.sendBinaryMessage(QByteArray("\x00\xFF", 2));
    };
    WebSocketConnection connection(1 << 20);
    Recorder recorder(connection);
    connection.open(wsUrl(server));
    // The binary message is sent last and frames keep their order, so once it is here both texts
    // must have been delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.binaries.size() == 1; }, 10000))
        << recorder.describe();
    // The two fragments arrive as a single message, and the ping between them leaves no trace in
    // it.
    EXPECT_EQ(recorder.texts, (QStringList{QStringLiteral("first ✓"), QStringLiteral("second")}));
    EXPECT_EQ(recorder.binaries[0], QByteArray("\x00\xFF", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.latest().pongs.size() == 1; }, 10000));
    // A pong must carry the payload of the ping it answers.
    EXPECT_EQ(server.latest().pongs[0], QByteArray("are you there"));

    ASSERT_TRUE(connection.sendTextMessage(QStringLiteral("from the client")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.latest().received.size() == 1; }, 10000));
    EXPECT_EQ(server.latest().received[0], QStringLiteral("from the client"));
    EXPECT_EQ(server.latest().faults, 0);
    // The line breaks on both sides make this match one whole header line, not the start of a
    // longer value. 13 is the version that RFC 6455 requires.
    EXPECT_TRUE(server.latest().request.contains("\r\nSec-WebSocket-Version: 13\r\n"));
}

// How a connection that is up comes to its end.
struct EndingCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char *name;
    // Gets both sides of the open connection, so a case can begin the end from either one.
    std::function<void(WebSocketConnection &, Peer &)> end;
    quint16 closeCode;   // what the connection reports
    int closeFromClient; // the close code the server receives; 0: no close frame
};

class WebSocketConnectionEndingTest : public testing::TestWithParam<EndingCase> {};

TEST_P(WebSocketConnectionEndingTest, EndsOnceWithTheRightCode) {
    LoopbackWebSocketServer server;
    WebSocketConnection connection(1 << 20);
    Recorder recorder(connection);
    connection.open(wsUrl(server));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.state() == State::Open; }, 10000))
        << recorder.describe();

    // latest() is asked only now: with the client Open, the server is sure to have accepted a
    // peer.
    GetParam().end(connection, server.latest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }, 10000)) << recorder.describe();
    // The exact list shows that no error is signalled, not even for a dropped connection, and that
    // "disconnected" comes once.
    EXPECT_EQ(recorder.log,
              (QStringList{QStringLiteral("connected"), QStringLiteral("disconnected")}));
    EXPECT_EQ(connection.closeCode(), GetParam().closeCode);
    // Comparing whole lists also catches a second close frame, or one sent where none belongs.
    const std::vector<int> expected = GetParam().closeFromClient
                                          ? std::vector<int>{GetParam().closeFromClient}
                                          : std::vector<int>{};
    // The client may be finished before the server has read the close frame, so the frame is
    // waited for, but only where one is due.
    if (!expected.empty())
        EXPECT_TRUE(QTest::qWaitFor([&] { return !server.latest().closes.empty(); }, 10000));
    EXPECT_EQ(server.latest().closes, expected);
}

// CloseAbnormal is a code a connection reports about itself. The protocol forbids sending it in a
// frame, so the two cases that report it expect no close frame at the server.
INSTANTIATE_TEST_SUITE_P(
    Endings, WebSocketConnectionEndingTest,
    testing::Values(
        EndingCase{"ClientCloses", [](WebSocketConnection &c, Peer &) { c.close(); }, CloseNormal,
                   CloseNormal},
        // The server's code is echoed back.
        EndingCase{"ServerCloses",
                   [](WebSocketConnection &, Peer &peer) {
                       // 0x88 is a close frame. Its first two payload bytes are the code, high
                       // byte first: 0x0F and 0xA1 give 15 * 256 + 161 = 4001. The five letters
                       // after them are the reason text, which makes 7 bytes.
                       peer.sendFrame(0x88, QByteArray("\x0F\xA1going", 7));
                   },
                   4001, 4001},
        EndingCase{"TcpDropped", [](WebSocketConnection &, Peer &peer) { peer.dropTcp(); },
                   CloseAbnormal, 0},
        EndingCase{"Aborted", [](WebSocketConnection &c, Peer &) { c.abort(); }, CloseAbnormal, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A server that gets the upgrade or the frames wrong: the connection fails with a reason, once.
struct FaultCase {
    const char *name;
    // The upgrade answer for a key; empty: the correct one.
    std::function<QByteArray(const QByteArray &key)> answer;
    // What the server sends once upgraded.
    std::function<void(Peer &)> send;
    // Whether the upgrade succeeds before the fault, which decides if "connected" comes ahead of
    // the error in the log.
    bool connects;
    // The close code the client names the fault with; 0: none (the upgrade failed).
    int closeFromClient;
    // A part of the reason that is enough to tell this fault from the others; the full wording
    // stays free to change.
    const char *reasonContains;
};

class WebSocketConnectionFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(WebSocketConnectionFaultTest, FailsWithAReasonAndEndsOnce) {
    const auto &c = GetParam();
    LoopbackWebSocketServer server;
    // An empty function leaves the server's own correct answer in place.
    if (c.answer) server.answer = c.answer;
    // Capturing c by reference is fine here, because the parameter outlives the test body and with
    // it the server.
    if (c.send) server.onUpgraded = [&c](Peer &peer, int) { c.send(peer); };
    // A small cap, so that the message of 2048 bytes in MessageAboveTheCap goes over it.
    WebSocketConnection connection(1024);
    Recorder recorder(connection);
    connection.open(wsUrl(server));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }, 10000)) << recorder.describe();

    // The error line is built from errorString(), so the signal and the getter must agree on the
    // text. The order matters too: the reason comes before the end.
    const QStringList expected =
        c.connects ? QStringList{QStringLiteral("connected"),
                                 QStringLiteral("error: ") + connection.errorString(),
                                 QStringLiteral("disconnected")}
                   : QStringList{QStringLiteral("error: ") + connection.errorString(),
                                 QStringLiteral("disconnected")};
    EXPECT_EQ(recorder.log, expected);
    EXPECT_TRUE(connection.errorString().contains(QLatin1String(c.reasonContains)))
        << connection.errorString().toStdString();
    // Nothing of a faulty message may reach the receiver.
    EXPECT_TRUE(recorder.texts.isEmpty());
    EXPECT_EQ(connection.state(), State::Unconnected);
    // With a fault after the upgrade, the code sent to the server is also the one the connection
    // reports. A failed upgrade has no close handshake, so nothing is checked for it here.
    if (c.closeFromClient) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.latest().closes.empty(); }, 10000));
        EXPECT_EQ(server.latest().closes, std::vector<int>{c.closeFromClient});
        EXPECT_EQ(connection.closeCode(), c.closeFromClient);
    }
}

// Correct in everything but possibly the accept value, so a refusal can only be due to that value.
QByteArray upgradeWithAccept(const QByteArray &accept) {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " +
           accept + "\r\n\r\n";
}

// MaskedFrame is a final text frame (0x81) whose second byte sets the mask bit and a length of 1,
// followed by four mask bytes and one payload byte, 7 in all; only clients may mask. TextNotUtf8
// sends C0 AF, an overlong form that UTF-8 forbids. The first four cases never get past the
// upgrade, so they expect no "connected" and no close code.
INSTANTIATE_TEST_SUITE_P(
    Faults, WebSocketConnectionFaultTest,
    testing::Values(
        FaultCase{"WrongAccept",
                  [](const QByteArray &key) {
                      // A well-formed accept value, but for another key, so only a client that
                      // really compares it will notice.
                      return upgradeWithAccept(LoopbackWebSocketServer::acceptFor(key + "x"));
                  },
                  {},
                  false,
                  0,
                  "Accept"},
        FaultCase{"NotUpgrading",
                  [](const QByteArray &) {
                      return QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                  },
                  {},
                  false,
                  0,
                  "404"},
        // An answer that never ends is not buffered without bound.
        FaultCase{"AnswerHeaderTooLong",
                  [](const QByteArray &) {
                      // 64 * 1024 = 65,536 bytes of filler without the empty line that would end
                      // the header.
                      return "HTTP/1.1 101 Switching Protocols\r\nX-Filler: " +
                             QByteArray(64 * 1024, 'f');
                  },
                  {},
                  false,
                  0,
                  "longer than"},
        FaultCase{"ClosedInsteadOfAnswering", [](const QByteArray &) { return QByteArray(); },
                  [](Peer &peer) { peer.dropTcp(); }, false, 0, "before upgrading"},
        FaultCase{"MaskedFrame",
                  {},
                  [](Peer &peer) { peer.sendRaw(QByteArray("\x81\x81\x01\x02\x03\x04x", 7)); },
                  true,
                  CloseProtocolError,
                  "masked"},
        FaultCase{"MessageAboveTheCap",
                  {},
                  [](Peer &peer) { peer.sendTextMessage(QString(2048, u'x')); },
                  true,
                  CloseTooBig,
                  "above 1024 bytes"},
        FaultCase{"TextNotUtf8",
                  {},
                  [](Peer &peer) { peer.sendFrame(0x81, "\xC0\xAF"); },
                  true,
                  CloseInvalidData,
                  "UTF-8"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WebSocketConnectionRawTest, RefusedConnectionFailsOnceAndCanBeOpenedAgain) {
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free port. When the block ends the probe stops listening,
        // which leaves a port number where a connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/").arg(port));
    WebSocketConnection connection(1024);
    Recorder recorder(connection);
    connection.open(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }, 10000)) << recorder.describe();
    // Exactly two entries, the error and the end: the failure is not signalled twice, and
    // "connected" never came.
    ASSERT_EQ(recorder.log.size(), 2) << recorder.describe();
    EXPECT_TRUE(recorder.log[0].startsWith(QStringLiteral("error: ")));

    // Listens on the very port that was refused, so the same address now finds a server.
    LoopbackWebSocketServer server(port);
    ASSERT_TRUE(server.isListening());
    server.onUpgraded = [](Peer &peer, int) { peer.sendTextMessage(QStringLiteral("again")); };
    connection.open(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.texts.size() == 1; }, 10000))
        << recorder.describe();
    EXPECT_EQ(connection.state(), State::Open);
    // Opening again clears what the first attempt left behind: the close code is back to 0 and the
    // error text is gone.
    EXPECT_EQ(connection.closeCode(), 0);
    EXPECT_TRUE(connection.errorString().isEmpty());
}

// A certificate for 127.0.0.1, made for the test by the openssl tool; nullopt without the tool.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

// The certificate signs itself, so adding it as an authority later is enough to make it trusted.
// The alternative name holds the IP address because the address a client dials is checked as well
// as the signer. -nodes leaves the key without a passphrase, so it can be read back directly.
std::optional<TestCertificate> makeCertificate(const QString &folder) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem", "-days",
                   "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // waitForFinished() is also false when the tool could not be started, so a missing tool ends
    // here too and the caller skips the test.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        return std::nullopt;
    QFile certificate(folder + "/cert.pem");
    QFile key(folder + "/key.pem");
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Content that cannot be parsed gives null objects, not nullopt. The caller checks for those
    // separately and then fails instead of skipping.
    return TestCertificate{QSslCertificate(certificate.readAll(), QSsl::Pem),
                           QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem)};
}

TEST(WebSocketConnectionTlsTest, SecureAddressTalksOnlyToATrustedServer) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto made = makeCertificate(folder.path());
    if (!made) GTEST_SKIP() << "no openssl tool to make a certificate";
    ASSERT_FALSE(made->certificate.isNull());
    ASSERT_FALSE(made->key.isNull());

    QSslConfiguration serverTls = QSslConfiguration::defaultConfiguration();
    serverTls.setLocalCertificate(made->certificate);
    serverTls.setPrivateKey(made->key);
    // The configuration is passed by pointer; it is declared before the server and so outlives it.
    LoopbackWebSocketServer server(0, &serverTls);
    ASSERT_TRUE(server.isListening());
    server.onUpgraded = [](Peer &peer, int) { peer.sendTextMessage(QStringLiteral("over TLS")); };
    const QUrl url(QStringLiteral("wss://127.0.0.1:%1/socket.io/").arg(server.port()));

    {
        // Signed by nothing the system trusts: refused before the upgrade request leaves.
        WebSocketConnection connection(1024);
        Recorder recorder(connection);
        connection.open(url);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }, 10000))
            << recorder.describe();
        ASSERT_EQ(recorder.log.size(), 2) << recorder.describe();
        EXPECT_TRUE(recorder.log[0].startsWith(QStringLiteral("error: "))) << recorder.describe();
        EXPECT_EQ(server.connections(), 0);
    }

    // The same server once its certificate is trusted.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    // The default configuration belongs to the whole process. The guard puts it back even when an
    // ASSERT leaves the test early, so that later tests do not trust this certificate.
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(saved); });
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(made->certificate);
    // Has to come before the next open(), as it is the only change between the refused attempt and
    // the accepted one.
    QSslConfiguration::setDefaultConfiguration(trusting);

    WebSocketConnection connection(1024);
    Recorder recorder(connection);
    connection.open(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.texts.size() == 1; }, 10000))
        << recorder.describe();
    EXPECT_EQ(recorder.texts[0], QStringLiteral("over TLS"));
    // Shows that the connection really runs on a TLS socket, and on just one.
    EXPECT_EQ(connection.findChildren<QSslSocket *>().size(), 1);
    ASSERT_TRUE(connection.sendTextMessage(QStringLiteral("back over TLS")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.latest().received.size() == 1; }, 10000));
    EXPECT_EQ(server.latest().received[0], QStringLiteral("back over TLS"));
    connection.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }, 10000)) << recorder.describe();
    EXPECT_EQ(connection.closeCode(), CloseNormal);
    EXPECT_EQ(server.latest().faults, 0);
}
} // namespace
