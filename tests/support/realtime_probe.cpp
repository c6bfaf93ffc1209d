#include "support/realtime_probe.h"

#include "core/build_settings.h"

#include <QUrl>

using Json = nlohmann::ordered_json;

namespace RealtimeProbe {

namespace {
// -1 marks a failed request or a missing or non-integer field, so a caller waiting for a count of
// 0 or 1 cannot mistake an error for an answer.
int countIn(const StandInService::Reply &reply, const char *key) {
    if (reply.status != 200) return -1;
    const Json content = reply.content();
    return content.is_object() && content.contains(key) && content[key].is_number_integer()
               ? content[key].get<int>()
               : -1;
}
} // namespace

int registerFrames(StandInService &service, qint64 userId) {
    return countIn(
        service.dev("GET", QStringLiteral("/dev/sockets/registers?userId=%1").arg(userId)),
        "frames");
}

int openedConnections(StandInService &service) {
    return countIn(service.dev("GET", QStringLiteral("/dev/sockets/registers")), "opened");
}

int endConnections(StandInService &service, qint64 userId, const char *mode) {
    return countIn(service.dev("POST", QStringLiteral("/dev/sockets/disconnect"),
                               Json{{"userId", userId}, {"mode", mode}}),
                   "ended");
}

// True means the service answered the request with 200; it does not say that a client has received
// the events.
bool emitEvents(StandInService &service, qint64 userId, const Json &payloads) {
    return service
               .dev("POST", QStringLiteral("/dev/sockets/emit"),
                    Json{{"userId", userId}, {"payloads", payloads}})
               .status == 200;
}

std::optional<OtherDevice> OtherDevice::signIn(StandInService &service, const QString &email,
                                               const QString &password) {
    const BuildSettings &settings = BuildSettings::current();
    OtherDevice device;
    // insertClip sends this id again, both in its body and as the DeviceToken header.
    device.deviceId = QByteArrayLiteral("pixel-test-phone");
    const Json body = {
        {"user", {{"email", email.toStdString()}, {"password", password.toStdString()}}},
        {"device",
         {{"deviceId", device.deviceId.toStdString()},
          {"platform", "Mobile"},
          {"os", "Android"},
          {"deviceName", "Test phone"},
          {"relavoVersion", "4.0.1"}}}};
    // The token travels in the query, where an unescaped + or & would change its meaning, hence
    // the percent-encoding.
    const auto reply =
        service.request("POST",
                        QStringLiteral("/api/Auth/SignIn?token=") +
                            QString::fromUtf8(QUrl::toPercentEncoding(settings.serviceAccessToken)),
                        body, {{"CustomToken", settings.clientToken.toUtf8()}});
    const Json content = reply.content();
    if (reply.status != 200 || !content.is_object() || !content["accessToken"].is_string())
        return std::nullopt;
    device.accessToken = QByteArray::fromStdString(content["accessToken"].get<std::string>());
    return device;
}

// The reply is returned unchecked, so the caller must test its status before counting on the clip.
StandInService::Reply OtherDevice::insertClip(StandInService &service, qint64 userId,
                                              const QString &email, const QString &text) const {
    const Json body = {{"UserId", userId},
                       {"UserEmail", email.toStdString()},
                       {"DeviceId", deviceId.toStdString()},
                       {"ContentType", "text"},
                       {"Content", text.toStdString()},
                       {"DeviceOS", "Android"},
                       {"IsEncrypted", false},
                       {"IsFavourite", false}};
    return service.request("POST", QStringLiteral("/api/Clip/Insert"), body,
                           {{"AuthToken", accessToken}, {"DeviceToken", deviceId}});
}

} // namespace RealtimeProbe
