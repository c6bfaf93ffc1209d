// The connections the requests to the service go over, against a bare server on 127.0.0.1 that
// answers as it is told: kept open and reused, never more than six at once, answers framed every
// way HTTP allows, and a request with a body never sent twice by itself.
#include "services/http_client.h"
#include "support/run_task.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using HttpClient::Result;

namespace {

// Reads each request whole (line, fields, a body of Content-Length) and hands it to `answer`,
// which writes to the socket whatever the case needs.
class ScriptedServer : public QObject {
  public:
    using Answer = std::function<void(QTcpSocket *, const QByteArray &request)>;

    explicit ScriptedServer(Answer answer) : m_answer(std::move(answer)) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                ++open;
                mostOpen = qMax(mostOpen, open);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    --open;
                    socket->deleteLater();
                });
            }
        });
    }

    HttpClient::Request request(const QByteArray &method = "GET") const {
        HttpClient::Request request;
        request.host = QStringLiteral("127.0.0.1");
        request.port = m_server.serverPort();
        request.method = method;
        request.target = "/api/test";
        request.maxBodyBytes = 1 << 20;
        request.timeout = std::chrono::seconds(10);
        if (method == "POST") request.body = QByteArray("{}");
        return request;
    }

    // Ends every connection from the server's side, as servers do with idle ones.
    void closeConnections() {
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnectFromHost();
    }

    int connections = 0;
    int open = 0;
    int mostOpen = 0;
    QList<QByteArray> requests;

  private:
    void read(QTcpSocket *socket) {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        for (;;) {
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0) return;
            qsizetype length = 0;
            for (const QByteArray &line : pending.first(end).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (pending.size() < end + 4 + length) return;
            const QByteArray request = pending.first(end + 4 + length);
            pending.remove(0, request.size());
            requests << request;
            m_answer(socket, request);
        }
    }

    QTcpServer m_server;
    Answer m_answer;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

void answerOk(QTcpSocket *socket, const QByteArray &) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
}

TEST(HttpClientTest, RequestsOneAfterAnotherShareAConnectionAndANewOneFollowsAClosedOne) {
    ScriptedServer server(answerOk);
    for (int i = 0; i < 3; ++i) {
        const Result result = runTask(HttpClient::send(server.request()));
        ASSERT_EQ(result.outcome, Result::Outcome::Answered) << result.failure.toStdString();
        EXPECT_EQ(result.body, "ok");
    }
    EXPECT_EQ(server.connections, 1);

    server.closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.open == 0; }, 5000));
    const Result result = runTask(HttpClient::send(server.request("POST")));
    EXPECT_EQ(result.outcome, Result::Outcome::Answered) << result.failure.toStdString();
    EXPECT_EQ(server.connections, 2);
}

TEST(HttpClientTest, NoMoreThanSixConnectionsAreOpenAtOnceAndEveryRequestIsAnswered) {
    // Each answer waits a moment, so that the requests overlap.
    ScriptedServer server([](QTcpSocket *socket, const QByteArray &) {
        QTimer::singleShot(50, socket, [socket] { answerOk(socket, {}); });
    });
    std::vector<QCoro::Task<Result>> sends;
    for (int i = 0; i < 10; ++i)
        sends.push_back(HttpClient::send(server.request()));
    for (QCoro::Task<Result> &send : sends) {
        const Result result = runTask(std::move(send));
        EXPECT_EQ(result.outcome, Result::Outcome::Answered) << result.failure.toStdString();
    }
    EXPECT_EQ(server.requests.size(), 10);
    EXPECT_EQ(server.mostOpen, 6);
}

TEST(HttpClientTest, AnswersArriveWholeWhateverTheirFraming) {
    struct Case {
        const char *name;
        QList<QByteArray> writes;
        bool closeAfter;
        QByteArray body;
    };
    const Case cases[] = {
        {"chunks in pieces",
         {"HTTP/1.1 200 OK\r\nTransfer-", "Encoding: chunked\r\n\r\n3\r\nab", "c\r\n0\r\n\r\n"},
         false,
         "abc"},
        {"a body to the end of the connection",
         {"HTTP/1.0 200 OK\r\n\r\nto the ", "end"},
         true,
         "to the end"},
        {"an interim answer first",
         {"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx"},
         false,
         "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server([&c](QTcpSocket *socket, const QByteArray &) {
            for (const QByteArray &write : c.writes) {
                socket->write(write);
                socket->flush();
            }
            if (c.closeAfter) socket->disconnectFromHost();
        });
        const Result result = runTask(HttpClient::send(server.request()));
        ASSERT_EQ(result.outcome, Result::Outcome::Answered) << result.failure.toStdString();
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, c.body);
    }
}

TEST(HttpClientTest, AConnectionClosedUnansweredSendsABodylessRequestOnceMoreAndABodyNever) {
    ScriptedServer server([](QTcpSocket *socket, const QByteArray &) { socket->abort(); });
    const Result get = runTask(HttpClient::send(server.request("GET")));
    EXPECT_EQ(get.outcome, Result::Outcome::Lost);
    EXPECT_EQ(server.requests.size(), 2);

    server.requests.clear();
    const Result post = runTask(HttpClient::send(server.request("POST")));
    EXPECT_EQ(post.outcome, Result::Outcome::Lost);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(HttpClientTest, ARefusedConnectionSendsNothing) {
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    ScriptedServer server(answerOk);
    HttpClient::Request request = server.request("POST");
    request.port = port;
    const Result result = runTask(HttpClient::send(request));
    EXPECT_EQ(result.outcome, Result::Outcome::NotSent);
    EXPECT_FALSE(result.failure.isEmpty());
}

} // namespace
