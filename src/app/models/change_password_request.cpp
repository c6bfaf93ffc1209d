/*
 * Writes the request body with all five keys in a fixed order; an absent field is sent as null,
 * not left out.
 */
#include "models/change_password_request.h"

#include "models/json_fields.h"

using namespace JsonFields;

Json ChangePasswordRequest::toJson() const {
    Json json = Json::object();
    json["userEmail"] = toValue(userEmail);
    json["email"] = toValue(email);
    json["oldPassword"] = toValue(oldPassword);
    json["newPassword"] = toValue(newPassword);
    json["verificationCode"] = toValue(verificationCode);
    return json;
}
