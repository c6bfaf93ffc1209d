// Wake-ups of the built program left alone, as a user's copy runs it (its own process, its own
// home, the X display it is given), counted from /proc as context switches of all its threads
// over 30 s, beside a bare Qt window (bare_qt_idle) on the same display: once on the sign-in
// pages, once signed in with the stand-in service on the ports the program is built for.
// Run it under a virtual X display (make bench does).
#include "bench_common.h"

#include "core/app_context.h"
#include "data/providers/auth_provider.h"
#include "entry/app_root.h"
#include "models/model_auth_response.h"
#include "services/local_database_services.h"
#include "utils/device_string.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <nlohmann/json.hpp>

namespace {
constexpr int windowSeconds = 30;

// Starts a program in a home (a fresh one unless given), lets it settle, and counts its
// wake-ups over the window.
qint64 idleWakeups(const QString &program, int settleSeconds, const QString &homePath = {}) {
    QTemporaryDir freshHome;
    const QString home = homePath.isEmpty() ? freshHome.path() : homePath;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {});
    if (!process.waitForStarted(10000)) return -1;
    QThread::sleep(settleSeconds);
    const qint64 wakeups =
        bench::wakeupsOver(process.processId(), windowSeconds, [] { QThread::sleep(1); });
    if (process.state() != QProcess::Running) return -1;
    process.kill();
    process.waitForFinished(10000);
    return wakeups;
}
bool portOpen(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

// Seeds an account linked to this PC at the service and stores its session in this process's
// home, as an earlier sign-in would have; the program started in the same home is signed in.
bool storeSignedInSession() {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:6525/dev/seed")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const nlohmann::ordered_json body{{"email", "idle@relavo.test"},
                                      {"device",
                                       {{"deviceId", Utils::getDeviceString().toStdString()},
                                        {"deviceName", nullptr},
                                        {"os", "Linux"},
                                        {"platform", "Desktop"},
                                        {"relavoVersion", "4.0.1"}}}};
    QNetworkReply *reply = network.post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const auto answer =
        nlohmann::ordered_json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    if (!answer.is_object() || !answer.contains("content")) return false;
    const auto &content = answer["content"];
    AuthProvider &auth = appContext().authProvider();
    const ModelAuthResponse response =
        ModelAuthResponse::fromJson({{"user", content["user"]},
                                     {"plan", content["plan"]},
                                     {"accessToken", content["accessToken"]}});
    auth.authResponse = response;
    auth.saveAuthDataInLocally(response.user, response.plan);
    return true;
}
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    const qint64 bare =
        idleWakeups(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_idle"), 3);
    // The splash waits four seconds, then the sign-in page slides in.
    const qint64 signIn = idleWakeups(QStringLiteral(RELAVO_PROGRAM), 8);
    std::printf("wake-ups per %d s, idle (the bare figure is a shown Qt window)\n", windowSeconds);
    bench::compare("sign-in pages (visible typing lines)", double(signIn), double(bare), "");

    // Signed in: the program is built to talk to the service on 6525 / 1233.
    if (portOpen(6525) || portOpen(1233)) {
        std::printf("signed in: skipped, ports 6525/1233 are taken by another service\n");
        return 0;
    }
    QProcess service;
    service.setStandardOutputFile(QProcess::nullDevice());
    service.setStandardErrorFile(QProcess::nullDevice());
    service.start(QStringLiteral("node"),
                  {QStringLiteral(RELAVO_SOURCE_DIR "/service/server.js"),
                   QStringLiteral("--rest-port"), QStringLiteral("6525"),
                   QStringLiteral("--socket-port"), QStringLiteral("1233")});
    QDeadlineTimer ready(15000);
    while (!portOpen(6525) && !ready.hasExpired())
        QThread::msleep(100);
    bool stored = false;
    {
        LocalDatabaseServices::initDatabase();
        QWidget window;
        AppRoot root(&window, false);
        stored = storeSignedInSession();
    } // the stores are written out as their owners go
    const qint64 signedIn =
        stored ? idleWakeups(QStringLiteral(RELAVO_PROGRAM), 10, home.path()) : -1;
    service.kill();
    service.waitForFinished(5000);
    bench::compare("signed in, main frame (Engine.IO ping)", double(signedIn), double(bare), "");
    return 0;
}
