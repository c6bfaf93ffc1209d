/*
 * Converts the figures of one operating system. The keys differ by direction: "clipCount" is read
 * but "ClipCount" is written, so passing toJson output to fromJson throws nothing and gives a
 * record with every field absent.
 */
#include "models/model_clip_os_statistics.h"

#include "models/json_fields.h"

using namespace JsonFields;

ModelClipOSStatistics ModelClipOSStatistics::fromJson(const Json &json) {
    requireObject(json);
    ModelClipOSStatistics statistics;
    statistics.os = readText(json, "os");
    statistics.clipCount = readInteger(json, "clipCount");
    statistics.percentage = readNumber(json, "percentage");
    return statistics;
}

Json ModelClipOSStatistics::toJson() const {
    Json json = Json::object();
    json["OS"] = toValue(os);
    json["ClipCount"] = toValue(clipCount);
    json["Percentage"] = toValue(percentage);
    return json;
}
