#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

// A newer version offered by the service at start.
struct RVUpdate {
    std::optional<qint64> id;
    std::optional<QString> platform;
    std::optional<QString> os;
    std::optional<QString> version;
    // "Critical" forces the download; any other text is a patch.
    std::optional<QString> updateType;
    // HTML text.
    std::optional<QString> releaseNote;
    std::optional<QString> downloadLink;
    // Shown as it arrives.
    std::optional<QString> createdDate;

    // Throws JsonReadError.
    static RVUpdate fromMap(const nlohmann::ordered_json &map);
    nlohmann::ordered_json toMap() const;
    // The JSON text of toMap().
    QString toJson() const;

    friend bool operator==(const RVUpdate &, const RVUpdate &) = default;
};
