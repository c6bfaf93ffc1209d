#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

// The user account as the service sends it, and the user part of the sign-in and sign-up bodies.
struct ModelUserDetails {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> email;
    // Only filled in the sign-in and sign-up bodies.
    std::optional<QString> password;
    std::optional<QString> status;
    std::optional<bool> isVerified;
    std::optional<QString> stripeCustomerId;
    std::optional<qint64> planId;
    std::optional<QString> planRegisterDate;
    std::optional<QString> planExpireDate;
    std::optional<QString> createdDate;
    std::optional<QString> updatedDate;

    // Throws JsonReadError.
    static ModelUserDetails fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ModelUserDetails &, const ModelUserDetails &) = default;
};
