#pragma once
// What the benchmarks that run the built program signed in share: the stand-in service on the
// ports the program is built for, and an account linked to this PC whose session is stored in
// this process's home, as an earlier sign-in would have left it.
#include "core/build_settings.h"
#include "data/providers/app_holders.h"
#include "entry/app_root.h"
#include "models/model_auth_response.h"
#include "services/local_database_services.h"
#include "utils/device_string.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <nlohmann/json.hpp>

namespace bench {

inline quint16 restPort() {
    return quint16(QUrl(BuildSettings::current().restBaseUrl).port());
}
inline quint16 socketPort() {
    return quint16(QUrl(BuildSettings::current().socketUrl).port());
}

inline bool portOpen(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

// Starts the stand-in service on the program's ports; false when they are taken or it does not
// come up.
inline bool startService(QProcess &service, const QString &dataDir) {
    if (portOpen(restPort()) || portOpen(socketPort())) {
        std::fprintf(stderr, "ports %d/%d are taken by another service\n", restPort(),
                     socketPort());
        return false;
    }
    service.setStandardOutputFile(QProcess::nullDevice());
    service.setStandardErrorFile(QProcess::nullDevice());
    service.start(QStringLiteral("node"),
                  {QStringLiteral(RELAVO_SOURCE_DIR "/service/server.js"),
                   QStringLiteral("--rest-port"), QString::number(restPort()),
                   QStringLiteral("--socket-port"), QString::number(socketPort()),
                   QStringLiteral("--data"), dataDir});
    QDeadlineTimer ready(15000);
    while (!portOpen(restPort()) && !ready.hasExpired())
        QThread::msleep(50);
    return portOpen(restPort());
}

// One call to the service's REST port, waited for with a deadline; the envelope's content, or
// null.
inline nlohmann::ordered_json serviceCall(const QByteArray &method, const QString &path,
                                          const nlohmann::ordered_json &body = nullptr) {
    static QNetworkAccessManager *network = new QNetworkAccessManager(qApp);
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(restPort()).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray data = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    QNetworkReply *reply = network->sendCustomRequest(request, method, data);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    const auto answer =
        nlohmann::ordered_json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    return answer.is_object() && answer.contains("content") ? answer["content"]
                                                            : nlohmann::ordered_json(nullptr);
}

// Seeds an account linked to this PC and stores its session in this process's home; the
// program started in the same home is signed in.
inline bool storeSignedInSession(const QString &email) {
    const auto content = serviceCall("POST", QStringLiteral("/dev/seed"),
                                     {{"email", email.toStdString()},
                                      {"device",
                                       {{"deviceId", Utils::getDeviceString().toStdString()},
                                        {"deviceName", nullptr},
                                        {"os", "Linux"},
                                        {"platform", "Desktop"},
                                        {"relavoVersion", "4.0.1"}}}});
    if (!content.is_object()) return false;
    LocalDatabaseServices::initDatabase();
    QWidget window;
    AppRoot root(&window, false);
    AuthProvider &auth = root.holders().auth;
    const ModelAuthResponse response =
        ModelAuthResponse::fromJson({{"user", content["user"]},
                                     {"plan", content["plan"]},
                                     {"accessToken", content["accessToken"]}});
    auth.authResponse = response;
    auth.saveAuthDataInLocally(response.user, response.plan);
    return true; // the stores are written out as their owners go
}

} // namespace bench
