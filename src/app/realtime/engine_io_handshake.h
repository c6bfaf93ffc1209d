#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What the server announces in its Engine.IO open packet (`0{"sid":...,"pingInterval":...,
// "pingTimeout":...}`): the session id and the heartbeat timing the client has to keep.
struct EngineIoHandshake {
    QString sid;
    int pingIntervalMs = 0;
    int pingTimeoutMs = 0;

    // Longest ping interval or time-out accepted: a day. Longer values would overflow a timer and
    // only come from a broken server.
    static constexpr int maxTimingMs = 24 * 60 * 60 * 1000;

    // Reads the data of an open packet. A missing or empty sid, or a timing that is not a whole
    // number of milliseconds between 1 and maxTimingMs, gives nullopt and a reason.
    static std::optional<EngineIoHandshake> parse(QStringView data, QString *problem = nullptr);
};
