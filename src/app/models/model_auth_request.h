#pragma once

#include "models/model_device_details.h"
#include "models/model_user_details.h"

#include <nlohmann/json.hpp>

// Body of sign-in and sign-up: the account and the device that signs in. Both parts are always
// sent; the fields the screen does not fill go out as null.
struct ModelAuthRequest {
    ModelDeviceDetails device;
    ModelUserDetails user;

    nlohmann::ordered_json toJson() const;
};
