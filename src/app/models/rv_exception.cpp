/*
 * Turns a fault report into a JSON object, in this direction only. The keys are capitalised,
 * unlike the field names, and each is written even when its field is absent.
 */
#include "models/rv_exception.h"

#include "models/json_fields.h"

using namespace JsonFields;

Json RVException::toJson() const {
    Json json = Json::object();
    json["MethodName"] = toValue(methodName);
    json["Message"] = toValue(message);
    json["Details"] = toValue(details);
    json["Platform"] = toValue(platform);
    json["User"] = toValue(user);
    json["DateTime"] = toValue(dateTime);
    json["OS"] = toValue(os);
    json["Version"] = toValue(version);
    json["Id"] = toValue(id);
    json["Status"] = toValue(status);
    json["CreatedDate"] = toValue(createdDate);
    return json;
}
