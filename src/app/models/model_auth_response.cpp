/*
 * Converts the sign-in answer, leaving the nested user and plan to their own records; a wrong type
 * anywhere in it means no response is returned.
 */
#include "models/model_auth_response.h"

#include "models/json_fields.h"

using namespace JsonFields;

ModelAuthResponse ModelAuthResponse::fromJson(const Json &json) {
    requireObject(json);
    ModelAuthResponse response;
    response.user = readRecord<ModelUserDetails>(json, "user");
    response.plan = readRecord<ModelPlanDetails>(json, "plan");
    response.accessToken = readText(json, "accessToken");
    return response;
}

Json ModelAuthResponse::toJson() const {
    Json json = Json::object();
    // toValue would write null here; the check drops the key instead.
    if (user) json["user"] = user->toJson();
    if (plan) json["plan"] = plan->toJson();
    json["accessToken"] = toValue(accessToken);
    return json;
}
