/*
 * Converts the account's totals and their list per operating system. The keys at this level are
 * the same both ways, while the list elements are written with the Pascal-case keys of their own
 * record.
 */
#include "models/model_clip_statistics.h"

#include "models/json_fields.h"

using namespace JsonFields;

ModelClipStatistics ModelClipStatistics::fromJson(const Json &json) {
    requireObject(json);
    ModelClipStatistics statistics;
    statistics.clipCount = readInteger(json, "clipCount");
    statistics.favoriteClipCount = readInteger(json, "favoriteClipCount");
    statistics.encryptedClipCount = readInteger(json, "encryptedClipCount");
    statistics.osClipCount = readRecordList<ModelClipOSStatistics>(json, "osClipCount");
    return statistics;
}

Json ModelClipStatistics::toJson() const {
    Json json = Json::object();
    json["clipCount"] = toValue(clipCount);
    json["favoriteClipCount"] = toValue(favoriteClipCount);
    json["encryptedClipCount"] = toValue(encryptedClipCount);
    // Null and an empty list stay apart: an absent list is written as null, an empty one as [].
    json["osClipCount"] = toValue(osClipCount);
    return json;
}
