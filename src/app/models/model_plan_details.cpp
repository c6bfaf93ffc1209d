/*
 * Converts a plan between JSON and ModelPlanDetails under the same thirteen camel-case keys both
 * ways. Each field is read by the function for its type, and the first mismatch throws, discarding
 * what was read so far.
 */
#include "models/model_plan_details.h"

#include "models/json_fields.h"

using namespace JsonFields;

ModelPlanDetails ModelPlanDetails::fromJson(const Json &json) {
    requireObject(json);
    ModelPlanDetails plan;
    plan.id = readInteger(json, "id");
    plan.planName = readText(json, "planName");
    // The counts must be integers: 10 is read, 10.0 throws. Only the price may have a fraction.
    plan.clipCount = readInteger(json, "clipCount");
    plan.deviceCount = readInteger(json, "deviceCount");
    plan.userGroupCount = readInteger(json, "userGroupCount");
    plan.price = readNumber(json, "price");
    // Flags must be JSON true or false; 1 or "true" throws.
    plan.hasAds = readBoolean(json, "hasAds");
    plan.hasScanner = readBoolean(json, "hasScanner");
    plan.hasWebPortal = readBoolean(json, "hasWebPortal");
    plan.hasWebPortalAds = readBoolean(json, "hasWebPortalAds");
    plan.stripePackage = readText(json, "stripePackage");
    plan.createdDate = readText(json, "createdDate");
    plan.updatedDate = readText(json, "updatedDate");
    return plan;
}

// A limit the service did not send is written as null, which keeps it distinct from a limit of 0.
Json ModelPlanDetails::toJson() const {
    Json json = Json::object();
    json["id"] = toValue(id);
    json["planName"] = toValue(planName);
    json["clipCount"] = toValue(clipCount);
    json["deviceCount"] = toValue(deviceCount);
    json["userGroupCount"] = toValue(userGroupCount);
    json["price"] = toValue(price);
    json["hasAds"] = toValue(hasAds);
    json["hasScanner"] = toValue(hasScanner);
    json["hasWebPortal"] = toValue(hasWebPortal);
    json["hasWebPortalAds"] = toValue(hasWebPortalAds);
    json["stripePackage"] = toValue(stripePackage);
    json["createdDate"] = toValue(createdDate);
    json["updatedDate"] = toValue(updatedDate);
    return json;
}
