/*
 * Runs the Node service as a child process and talks to its REST port over HTTP. start() calls
 * launch() until the READY line arrives or a retry makes no sense, and launch() records the ports
 * from that line so that later starts and the URLs use the same ones. Standard output is kept for
 * finding READY, while standard error goes into a bounded log that outlives each process. Waiting
 * for READY, for a polite stop and for HTTP answers spins the event loop, so other code on this
 * thread runs meanwhile.
 */
#include "support/stand_in_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
constexpr qsizetype maxLogChars = 1024 * 1024;
// The service exits with 1 when a port cannot be bound (a restart racing the old sockets).
constexpr int exitPortTaken = 1;
} // namespace

// A body that is not a JSON object, including the discarded value left by a failed parse, gives
// null instead of throwing.
nlohmann::ordered_json StandInService::Reply::content() const {
    if (json.is_object()) {
        const auto found = json.find("content");
        if (found != json.end()) return *found;
    }
    return nullptr;
}

std::string StandInService::Reply::describe() const {
    return "HTTP " + std::to_string(status) +
           (error.isEmpty() ? "" : " (" + error.toStdString() + ")") + ": " +
           body.left(500).toStdString();
}

StandInService::StandInService() : StandInService(StandInServiceOptions{}) {}

StandInService::StandInService(StandInServiceOptions options)
    : m_options(std::move(options)), m_network(std::make_unique<QNetworkAccessManager>()),
      m_restPort(m_options.restPort), m_socketPort(m_options.socketPort) {
    // Loopback only, whatever proxy the environment names.
    m_network->setProxy(QNetworkProxy::NoProxy);
    // The folder belongs to the fixture and not to one process, which is why state survives a
    // restart and goes away with the fixture.
    if (m_options.persistState) m_dataDir = std::make_unique<QTemporaryDir>();
}

StandInService::~StandInService() {
    stop(2000);
}

bool StandInService::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString StandInService::scheme() const {
    return m_options.tlsCertFile.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
}

QUrl StandInService::restUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(scheme()).arg(m_restPort));
}

QUrl StandInService::socketUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(scheme()).arg(m_socketPort));
}

QString StandInService::log() {
    collectLog();
    return m_log;
}

void StandInService::collectLog() {
    if (!m_process) return;
    m_log += QString::fromUtf8(m_process->readAllStandardError());
    // Cuts from the front, so the newest lines stay: with 100 characters too many, the oldest 100
    // go.
    if (m_log.size() > maxLogChars) m_log.remove(0, m_log.size() - maxLogChars);
}

bool StandInService::start(int timeoutMs) {
    if (isRunning()) return true;
    const QDeadlineTimer deadline(timeoutMs);
    if (!QFileInfo::exists(serviceDirectory() + QStringLiteral("/node_modules"))) {
        m_log += QStringLiteral("service/node_modules is missing: run scripts/bootstrap.sh\n");
        return false;
    }
    // A restart can race the old process's sockets on the same ports: try again briefly.
    while (true) {
        // Passes on the time that is left, so all attempts share one deadline instead of getting a
        // full one each.
        if (launch(int(deadline.remainingTime()))) return true;
        // A process killed by launch() at its deadline does not count here, since it did not exit
        // normally.
        const bool portTaken = m_process && m_process->state() == QProcess::NotRunning &&
                               m_process->exitStatus() == QProcess::NormalExit &&
                               m_process->exitCode() == exitPortTaken;
        // With both ports 0 there is no fixed port to wait for, so a second try would not help.
        // After a first successful launch the ports are no longer 0 and the retry applies.
        if (!portTaken || (m_restPort == 0 && m_socketPort == 0) || deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}

bool StandInService::launch(int timeoutMs) {
    if (m_process) {
        // Saves the last log lines of the previous process, which would be lost with it.
        collectLog();
        m_process.reset();
    }
    // A READY line left from the previous run would otherwise match at once, before the new
    // process listens.
    m_stdout.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(serviceDirectory());
    // The process is also the context object of both connections, so they end when it is
    // destroyed.
    QProcess *process = m_process.get();
    // Drained as it comes so that a chatty service never blocks on a full pipe.
    QObject::connect(process, &QProcess::readyReadStandardError, process, [this] { collectLog(); });
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [this, process] { m_stdout += process->readAllStandardOutput(); });

    QStringList arguments{QStringLiteral("server.js"),
                          QStringLiteral("--host"),
                          QStringLiteral("127.0.0.1"),
                          QStringLiteral("--rest-port"),
                          QString::number(m_restPort),
                          QStringLiteral("--socket-port"),
                          QString::number(m_socketPort),
                          QStringLiteral("--ping-interval"),
                          QString::number(m_options.pingIntervalMs),
                          QStringLiteral("--ping-timeout"),
                          QString::number(m_options.pingTimeoutMs)};
    if (m_dataDir) arguments << QStringLiteral("--data") << m_dataDir->path();
    if (!m_options.tlsCertFile.isEmpty())
        arguments << QStringLiteral("--tls-cert") << m_options.tlsCertFile
                  << QStringLiteral("--tls-key") << m_options.tlsKeyFile;
    arguments << m_options.extraArguments;
    process->start(QStringLiteral("node"), arguments);

    // The newline is part of the pattern because output arrives in pieces: "socket=41" may be the
    // start of "socket=4123".
    static const QRegularExpression ready(QStringLiteral(R"(READY rest=(\d+) socket=(\d+)\n)"));
    QRegularExpressionMatch match;
    (void)QTest::qWaitFor(
        [&] {
            match = ready.match(QString::fromUtf8(m_stdout));
            // An early exit ends the wait too, so a failed start is noticed without using up the
            // deadline.
            return match.hasMatch() || process->state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!match.hasMatch()) {
        collectLog();
        if (process->state() != QProcess::NotRunning) {
            m_log += QStringLiteral("no READY line before the deadline\n");
            process->kill();
            process->waitForFinished(2000);
        }
        return false;
    }
    // Replaces a requested 0 with the real port. The next launch passes this number on the command
    // line, which is how a restart keeps its address.
    m_restPort = match.captured(1).toInt();
    m_socketPort = match.captured(2).toInt();
    return true;
}

void StandInService::stop(int timeoutMs) {
    if (!isRunning()) return;
    m_process->terminate();
    QProcess *process = m_process.get();
    // Polls with the event loop running, so clients on this thread can react to their connections
    // closing while the service shuts down.
    if (!QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; },
                         timeoutMs)) {
        process->kill();
        process->waitForFinished(2000);
    }
    collectLog();
}

bool StandInService::restart(int timeoutMs) {
    stop();
    return start(timeoutMs);
}

void StandInService::kill() {
    if (!isRunning()) return;
    m_process->kill();
    m_process->waitForFinished(5000);
    collectLog();
}

bool StandInService::killAndRestart(int timeoutMs) {
    kill();
    return start(timeoutMs);
}

StandInService::Reply StandInService::request(const QByteArray &method, const QString &pathAndQuery,
                                              const nlohmann::ordered_json &body,
                                              const Headers &headers, int timeoutMs) {
    Reply result;
    // The path is filled in last because it may hold percent escapes: in "a%2Bb" a later arg()
    // could take "%2" for a placeholder.
    QNetworkRequest request(QUrl(
        QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme()).arg(m_restPort).arg(pathAndQuery)));
    if (!m_options.tlsCertFile.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(tls);
    }
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QByteArray data;
    if (!body.is_null()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        data = QByteArray::fromStdString(body.dump());
    }
    std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, method, data));

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // The loop is entered only for an unfinished reply, since a quit() sent before exec() would
    // have no effect. Either the answer or the timer then ends it.
    if (!reply->isFinished()) loop.exec();
    if (!reply->isFinished()) {
        // abort() emits finished(), which no longer needs to reach the loop. The reply itself is
        // freed on return.
        QObject::disconnect(reply.get(), nullptr, &loop, nullptr);
        reply->abort();
        result.error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
        return result;
    }
    // Without an HTTP answer the attribute is missing and converts to 0, the value that marks a
    // call without an answer.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) result.error = reply->errorString();
    // The last argument turns exceptions off, so an empty or non-JSON body yields a discarded
    // value.
    result.json =
        nlohmann::ordered_json::parse(result.body.begin(), result.body.end(), nullptr, false);
    return result;
}
