/*
 * Writes the sign-in body, leaving each part to its own record.
 */
#include "models/model_auth_request.h"

using Json = nlohmann::ordered_json;

Json ModelAuthRequest::toJson() const {
    Json json = Json::object();
    json["device"] = device.toJson();
    json["user"] = user.toJson();
    return json;
}
