/*
 * Converts clips between JSON and ModelClipDetails using three spellings of the same fifteen keys.
 * Both readers run one shared function and differ only in the key table they pass to it. Writing
 * uses a third table that matches neither reader in full, because of its "socketId".
 */
#include "models/model_clip_details.h"

#include "models/json_fields.h"
#include "models/shared_texts.h"

using namespace JsonFields;

namespace {

// One spelling of the clip's keys. The tables below are filled by position, so a new key needs the
// same place here and in all three of them; two swapped entries would still compile and read a
// value into the wrong field.
struct ClipKeys {
    const char *id;
    const char *userId;
    const char *socketId;
    const char *userEmail;
    const char *deviceId;
    const char *deviceName;
    const char *contentType;
    const char *content;
    const char *deviceOS;
    const char *isEncrypted;
    const char *userGroupId;
    const char *isFavourite;
    const char *createdDate;
    const char *updatedDate;
    const char *action;
};

constexpr ClipKeys camelCaseKeys{
    "id",          "userId",      "socketId",    "userEmail",   "deviceId",
    "deviceName",  "contentType", "content",     "deviceOS",    "isEncrypted",
    "userGroupId", "isFavourite", "createdDate", "updatedDate", "action",
};

// Keys match by exact case. A body holding "userId", read with this table, counts as having no
// "UserId": the field stays absent and no error is thrown.
constexpr ClipKeys pascalCaseKeys{
    "Id",          "UserId",      "SocketId",    "UserEmail",   "DeviceId",
    "DeviceName",  "ContentType", "Content",     "DeviceOS",    "IsEncrypted",
    "UserGroupId", "IsFavourite", "CreatedDate", "UpdatedDate", "Action",
};

// The upload and update endpoints bind "socketId" in camel case and everything else in Pascal
// case; the real-time channel itself sends "SocketId".
constexpr ClipKeys writtenKeys{
    "Id",          "UserId",      "socketId",    "UserEmail",   "DeviceId",
    "DeviceName",  "ContentType", "Content",     "DeviceOS",    "IsEncrypted",
    "UserGroupId", "IsFavourite", "CreatedDate", "UpdatedDate", "Action",
};

// Reads a clip under the names in keys. A field added here is read from both spellings; a wrong
// type in one field throws, so a half-read clip is never returned.
ModelClipDetails readClip(const Json &json, const ClipKeys &keys) {
    requireObject(json);
    ModelClipDetails clip;
    clip.id = readInteger(json, keys.id);
    clip.userId = readInteger(json, keys.userId);
    clip.socketId = readText(json, keys.socketId);
    clip.userEmail = SharedTexts::share(readText(json, keys.userEmail));
    clip.deviceId = SharedTexts::share(readText(json, keys.deviceId));
    clip.deviceName = SharedTexts::share(readText(json, keys.deviceName));
    clip.contentType = SharedTexts::share(readText(json, keys.contentType));
    clip.content = readText(json, keys.content);
    clip.deviceOS = SharedTexts::share(readText(json, keys.deviceOS));
    clip.isEncrypted = readBoolean(json, keys.isEncrypted);
    clip.userGroupId = readInteger(json, keys.userGroupId);
    clip.isFavourite = readBoolean(json, keys.isFavourite);
    clip.createdDate = readText(json, keys.createdDate);
    // Dates stay texts as sent, so the comparison below goes by characters: one moment written in
    // two formats counts as two different dates.
    clip.updatedDate = readText(json, keys.updatedDate);
    // A clip never edited has both dates alike: one text serves both.
    if (clip.updatedDate && clip.updatedDate == clip.createdDate)
        clip.updatedDate = clip.createdDate;
    clip.action = SharedTexts::share(readText(json, keys.action));
    return clip;
}

} // namespace

ModelClipDetails ModelClipDetails::fromJson(const Json &json) {
    return readClip(json, camelCaseKeys);
}

ModelClipDetails ModelClipDetails::fromJsonFromCapLetters(const Json &json) {
    return readClip(json, pascalCaseKeys);
}

// Writes all fifteen keys, absent fields as null, in the order of these lines, since ordered_json
// keeps insertion order.
Json ModelClipDetails::toJson() const {
    const ClipKeys &keys = writtenKeys;
    Json json = Json::object();
    json[keys.id] = toValue(id);
    json[keys.userId] = toValue(userId);
    json[keys.socketId] = toValue(socketId);
    json[keys.userEmail] = toValue(userEmail);
    json[keys.deviceId] = toValue(deviceId);
    json[keys.deviceName] = toValue(deviceName);
    json[keys.contentType] = toValue(contentType);
    json[keys.content] = toValue(content);
    json[keys.deviceOS] = toValue(deviceOS);
    json[keys.isEncrypted] = toValue(isEncrypted);
    json[keys.userGroupId] = toValue(userGroupId);
    json[keys.isFavourite] = toValue(isFavourite);
    json[keys.createdDate] = toValue(createdDate);
    json[keys.updatedDate] = toValue(updatedDate);
    json[keys.action] = toValue(action);
    return json;
}
