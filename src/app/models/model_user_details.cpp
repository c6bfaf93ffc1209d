/*
 * Converts a user account between JSON and a struct of optional fields, key by key in both
 * directions. Reading checks the shape before filling a fresh record; writing emits every key,
 * whether or not its field is set. Both halves spell out the same keys, so a new field has to be
 * added to each.
 */
#include "models/model_user_details.h"

#include "models/json_fields.h"

using namespace JsonFields;

ModelUserDetails ModelUserDetails::fromJson(const Json &json) {
    // An exception from this check or a read below leaves the caller no half-filled record, as
    // user is local.
    requireObject(json);
    ModelUserDetails user;
    user.id = readInteger(json, "id");
    user.name = readText(json, "name");
    user.email = readText(json, "email");
    user.password = readText(json, "password");
    user.status = readText(json, "status");
    user.isVerified = readBoolean(json, "isVerified");
    user.stripeCustomerId = readText(json, "stripeCustomerId");
    user.planId = readInteger(json, "planId");
    user.planRegisterDate = readText(json, "planRegisterDate");
    user.planExpireDate = readText(json, "planExpireDate");
    user.createdDate = readText(json, "createdDate");
    user.updatedDate = readText(json, "updatedDate");
    return user;
}

Json ModelUserDetails::toJson() const {
    // The ordered JSON type keeps insertion order, so the assignments below fix the key order of
    // the output.
    Json json = Json::object();
    json["id"] = toValue(id);
    json["name"] = toValue(name);
    json["email"] = toValue(email);
    json["password"] = toValue(password);
    json["status"] = toValue(status);
    json["isVerified"] = toValue(isVerified);
    json["stripeCustomerId"] = toValue(stripeCustomerId);
    json["planId"] = toValue(planId);
    json["planRegisterDate"] = toValue(planRegisterDate);
    json["planExpireDate"] = toValue(planExpireDate);
    json["createdDate"] = toValue(createdDate);
    json["updatedDate"] = toValue(updatedDate);
    return json;
}
