#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

// Clips of one operating system in the usage figures. Read in camel case, written in Pascal case.
struct ModelClipOSStatistics {
    std::optional<QString> os;
    std::optional<qint64> clipCount;
    // The service sends whole percentages without fraction (50) and others with one (33.3).
    std::optional<double> percentage;

    // Throws JsonReadError.
    static ModelClipOSStatistics fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ModelClipOSStatistics &, const ModelClipOSStatistics &) = default;
};
