#pragma once

#include "models/model_device_details.h"

#include <QList>
#include <QString>

// Helpers of the device list and its tiles.
namespace Utils {
// The first record whose deviceId is this PC's device string; throws when there is none.
ModelDeviceDetails filterCurrentDeviceThroughAPIList(const QList<ModelDeviceDetails> &devices);
// The records of the other devices, in the same order.
QList<ModelDeviceDetails>
removeCurrentDeviceFromDevicesList(const QList<ModelDeviceDetails> &devices);
// The picture of a device's system; the comparison is exact ("android" is not "Android").
QString getDeviceIcon(const QString &os);
// Base64 of UTF-8 decoded; a text that is not both is returned as it is.
QString decodeBase64Value(const QString &text);
// "Jan 5, 2024 3:07 PM" in local time; "Unknown" for an empty or unreadable text (the latter
// is reported to the service).
QString formatLastActiveDate(const QString &text);
} // namespace Utils
