#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

// One device linked to the account. The service identifies a device by deviceId, the device
// string this PC sends in every signed-in request.
struct ModelDeviceDetails {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> platform;
    std::optional<QString> os;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    std::optional<QString> relavoVersion;
    std::optional<QString> status;
    // Push token of a mobile device; this client never fills it.
    std::optional<QString> fireBaseToken;
    std::optional<QString> accessToken;
    std::optional<QString> createdDate;
    std::optional<QString> updatedDate;
    std::optional<QString> lastActiveDate;

    // Throws JsonReadError.
    static ModelDeviceDetails fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    // Placeholder for the current device while the list loads: id and userId 0, every text empty.
    static ModelDeviceDetails toEmpty();

    friend bool operator==(const ModelDeviceDetails &, const ModelDeviceDetails &) = default;
};
