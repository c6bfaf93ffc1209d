/*
 * Converts the response envelope through the JsonFields helpers; absent fields are written as
 * null.
 */
#include "models/api_data_response.h"

#include "models/json_fields.h"

using namespace JsonFields;

APIDataResponse APIDataResponse::fromJson(const Json &json) {
    // Without this check a list or a number would have no keys to find and would pass for an empty
    // response.
    requireObject(json);
    APIDataResponse response;
    response.status = readText(json, "status");
    response.content = readAny(json, "content");
    response.message = readText(json, "message");
    return response;
}

Json APIDataResponse::toJson() const {
    Json json = Json::object();
    json["status"] = toValue(status);
    json["content"] = toValue(content);
    json["message"] = toValue(message);
    return json;
}
