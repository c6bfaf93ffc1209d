#pragma once

#include "models/model_plan_details.h"
#include "models/model_user_details.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The content of a successful sign-in, and the session the client keeps in memory.
struct ModelAuthResponse {
    std::optional<ModelUserDetails> user;
    std::optional<ModelPlanDetails> plan;
    std::optional<QString> accessToken;

    // Throws JsonReadError, also for a fault inside "user" or "plan" ("user.id").
    static ModelAuthResponse fromJson(const nlohmann::ordered_json &json);
    // Leaves "user" and "plan" out when absent; "accessToken" is always written, null if absent.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ModelAuthResponse &, const ModelAuthResponse &) = default;
};
