#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

// The user's plan. The service enforces the limits; the client keeps the record in the session
// and stores it with it.
struct ModelPlanDetails {
    std::optional<qint64> id;
    std::optional<QString> planName;
    std::optional<qint64> clipCount;
    std::optional<qint64> deviceCount;
    std::optional<qint64> userGroupCount;
    // Read from any JSON number: a service may send a whole price as 5 rather than 5.0.
    std::optional<double> price;
    std::optional<bool> hasAds;
    std::optional<bool> hasScanner;
    std::optional<bool> hasWebPortal;
    std::optional<bool> hasWebPortalAds;
    std::optional<QString> stripePackage;
    std::optional<QString> createdDate;
    std::optional<QString> updatedDate;

    // Throws JsonReadError.
    static ModelPlanDetails fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ModelPlanDetails &, const ModelPlanDetails &) = default;
};
