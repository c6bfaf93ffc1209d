#pragma once

#include "support/stand_in_service.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the stand-in service saw of the real-time channel, and a second device of the signed-in
// account that changes clips through REST as a phone would, so that its events reach this PC.
namespace RealtimeProbe {

// "Register" frames the running service received for a user since it started; -1 when the
// service did not answer.
int registerFrames(StandInService &service, qint64 userId);
// Connections the running service accepted since it started; -1 without an answer.
int openedConnections(StandInService &service);
// Ends the user's connections from the service's side: "disconnect" (a Socket.IO disconnect
// packet) or "engine-close" (an Engine.IO close packet). Returns how many were ended, -1 on error.
int endConnections(StandInService &service, qint64 userId, const char *mode);
// Sends "Cliplistener" events, as given, to the room of a user. False when refused.
bool emitEvents(StandInService &service, qint64 userId, const nlohmann::ordered_json &payloads);

struct OtherDevice {
    QByteArray deviceId;
    QByteArray accessToken;

    // Signs the account in from a phone; nullopt when refused.
    static std::optional<OtherDevice> signIn(StandInService &service, const QString &email,
                                             const QString &password);
    // Stores a clip as this device; the service then announces it on the channel.
    StandInService::Reply insertClip(StandInService &service, qint64 userId, const QString &email,
                                     const QString &text) const;
};

} // namespace RealtimeProbe
