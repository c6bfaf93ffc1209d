/*
 * Converts a device between JSON and ModelDeviceDetails under the same thirteen camel-case keys
 * both ways, and builds the placeholder device. A new field has to be added to the reader and the
 * writer, and to toEmpty if the placeholder should hold it.
 */
#include "models/model_device_details.h"

#include "models/json_fields.h"

using namespace JsonFields;

ModelDeviceDetails ModelDeviceDetails::fromJson(const Json &json) {
    requireObject(json);
    ModelDeviceDetails device;
    // Ids must arrive as JSON integers: 12 is read, while "12" and 12.0 both throw.
    device.id = readInteger(json, "id");
    device.userId = readInteger(json, "userId");
    device.platform = readText(json, "platform");
    device.os = readText(json, "os");
    device.deviceId = readText(json, "deviceId");
    device.deviceName = readText(json, "deviceName");
    device.relavoVersion = readText(json, "relavoVersion");
    device.status = readText(json, "status");
    device.fireBaseToken = readText(json, "fireBaseToken");
    device.accessToken = readText(json, "accessToken");
    device.createdDate = readText(json, "createdDate");
    device.updatedDate = readText(json, "updatedDate");
    device.lastActiveDate = readText(json, "lastActiveDate");
    return device;
}

Json ModelDeviceDetails::toJson() const {
    Json json = Json::object();
    json["id"] = toValue(id);
    json["userId"] = toValue(userId);
    json["platform"] = toValue(platform);
    json["os"] = toValue(os);
    json["deviceId"] = toValue(deviceId);
    json["deviceName"] = toValue(deviceName);
    json["relavoVersion"] = toValue(relavoVersion);
    json["status"] = toValue(status);
    json["fireBaseToken"] = toValue(fireBaseToken);
    json["accessToken"] = toValue(accessToken);
    json["createdDate"] = toValue(createdDate);
    json["updatedDate"] = toValue(updatedDate);
    json["lastActiveDate"] = toValue(lastActiveDate);
    return json;
}

// Present but empty is not the same as absent: the result holds 0 and empty texts, so it does not
// compare equal to a default-constructed ModelDeviceDetails.
ModelDeviceDetails ModelDeviceDetails::toEmpty() {
    ModelDeviceDetails device;
    device.id = 0;
    device.userId = 0;
    // Walks pointers to the eleven text fields; one missing from this list would stay absent.
    for (std::optional<QString> *text :
         {&device.platform, &device.os, &device.deviceId, &device.deviceName, &device.relavoVersion,
          &device.status, &device.fireBaseToken, &device.accessToken, &device.createdDate,
          &device.updatedDate, &device.lastActiveDate})
        *text = QString();
    return device;
}
