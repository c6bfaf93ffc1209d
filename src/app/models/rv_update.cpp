/*
 * Reads an update offer from a JSON object and writes it back as an object or as text. The text
 * form is built from the object form, so a key changed in toMap() changes both, and fromMap() has
 * to follow.
 */
#include "models/rv_update.h"

#include "models/json_fields.h"

using namespace JsonFields;

RVUpdate RVUpdate::fromMap(const Json &map) {
    requireObject(map);
    RVUpdate update;
    update.id = readInteger(map, "id");
    update.platform = readText(map, "platform");
    update.os = readText(map, "os");
    update.version = readText(map, "version");
    update.updateType = readText(map, "updateType");
    update.releaseNote = readText(map, "releaseNote");
    update.downloadLink = readText(map, "downloadLink");
    update.createdDate = readText(map, "createdDate");
    return update;
}

Json RVUpdate::toMap() const {
    Json json = Json::object();
    json["id"] = toValue(id);
    json["platform"] = toValue(platform);
    json["os"] = toValue(os);
    json["version"] = toValue(version);
    json["updateType"] = toValue(updateType);
    json["releaseNote"] = toValue(releaseNote);
    json["downloadLink"] = toValue(downloadLink);
    json["createdDate"] = toValue(createdDate);
    return json;
}

QString RVUpdate::toJson() const {
    // dump() without an indent gives compact text on one line, in UTF-8, which fromStdString()
    // expects.
    return QString::fromStdString(toMap().dump());
}
