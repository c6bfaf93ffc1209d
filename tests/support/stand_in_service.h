#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <memory>

class QNetworkAccessManager;
class QProcess;
class QTemporaryDir;

struct StandInServiceOptions {
    // Engine.IO heartbeat the service announces; short values make lost-connection tests fast.
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 5000;
    // Keeps the state in a temporary folder (--data), so that accounts, sessions and clips
    // survive restart(). Off by default: every change is then synced to disk.
    bool persistState = false;
    // Ports to listen on; 0 picks free ones. A program whose build settings name the service's
    // usual ports (a build of another system) needs them fixed.
    int restPort = 0;
    int socketPort = 0;
    // Anything else for the command line, e.g. {"--log-requests"} or other tokens.
    QStringList extraArguments;
    // Both ports speak TLS with this PEM certificate and key (see TestCertificates). The
    // fixture's own requests do not verify it: the client under test does.
    QString tlsCertFile;
    QString tlsKeyFile;
};

// The local stand-in service (service/server.js, run with `node`) as a test fixture.
//
//     StandInService service;
//     ASSERT_TRUE(service.start()) << service.log().toStdString();
//     auto seeded = service.dev("POST", "/dev/seed", {{"email", "ann@relavo.test"}});
//     ASSERT_EQ(seeded.status, 200) << seeded.describe();
//     client.setBaseUrl(service.restUrl()); ...
//
// - start() runs the service on free loopback ports and waits (with a deadline, spinning the event
//   loop so the code under test keeps running) for its READY line.
// - restart() stops it and starts it again on the same ports, so clients configured with the old
//   addresses reconnect to it. Without persistState the new service starts empty.
// - request() / dev() make one HTTP call to the REST port and wait for its answer with a deadline,
//   also spinning the event loop. They never throw: a call without an answer has status 0.
// - The service's log (standard error) is collected and readable through log(); mailed codes are
//   easier to read through GET /dev/mail.
// - The destructor stops the process.
//
// Everything must be used from the thread that created the fixture (the test's main thread).
class StandInService {
  public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply {
        // HTTP status; 0 when no answer came (refused, dropped, or the deadline passed).
        int status = 0;
        QByteArray body;
        // The body as JSON; discarded (is_discarded()) when it is not JSON.
        nlohmann::ordered_json json;
        // Why there was no answer, or Qt's text for an error status; empty on success.
        QString error;

        // The envelope's "content" (null when absent).
        nlohmann::ordered_json content() const;
        // The status, the error and the start of the body, for assertion messages.
        std::string describe() const;
    };

    StandInService();
    explicit StandInService(StandInServiceOptions options);
    ~StandInService();
    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

    // Starts the service unless it runs; true once it is ready. The first start picks free ports,
    // later ones reuse them.
    bool start(int timeoutMs = 15000);
    // Ends the service: SIGTERM (it closes its connections), then a kill after the deadline.
    void stop(int timeoutMs = 5000);
    // stop() then start() on the same ports.
    bool restart(int timeoutMs = 15000);
    // Ends the service at once (SIGKILL): no goodbye to its clients, nothing flushed but what it
    // already wrote, as when the machine or the process dies.
    void kill();
    // kill() then start() on the same ports; with persistState the accounts, sessions and clips
    // are back, while the counters of /dev/sockets start again from zero.
    bool killAndRestart(int timeoutMs = 15000);
    bool isRunning() const;

    int restPort() const { return m_restPort; }
    int socketPort() const { return m_socketPort; }
    // "http://127.0.0.1:<port>/" ("https" with TLS)
    QUrl restUrl() const;
    QUrl socketUrl() const;
    QString scheme() const;

    // The service's log lines so far (the most recent megabyte).
    QString log();

    // One call to the REST port. pathAndQuery starts with '/' and is sent as given, e.g.
    // "/api/Clip/Select/List?nextPage=0&rowCount=20". A null body sends none; any other JSON is
    // sent as application/json.
    Reply request(const QByteArray &method, const QString &pathAndQuery,
                  const nlohmann::ordered_json &body = nullptr, const Headers &headers = {},
                  int timeoutMs = 10000);
    // A call to a development endpoint, e.g. dev("POST", "/dev/sockets/drop", {{"mode", "close"}}).
    Reply dev(const QByteArray &method, const QString &path,
              const nlohmann::ordered_json &body = nullptr, int timeoutMs = 10000) {
        return request(method, path, body, {}, timeoutMs);
    }

    static QString serviceDirectory() { return QStringLiteral(RELAVO_SOURCE_DIR "/service"); }

  private:
    bool launch(int timeoutMs);
    void collectLog();

    StandInServiceOptions m_options;
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QByteArray m_stdout;
    QString m_log;
    int m_restPort = 0;
    int m_socketPort = 0;
};
