#pragma once

#include "models/model_clip_os_statistics.h"

#include <QList>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

// The usage figures of the account.
struct ModelClipStatistics {
    std::optional<qint64> clipCount;
    std::optional<qint64> favoriteClipCount;
    std::optional<qint64> encryptedClipCount;
    // Absent when the service sent none, which is not the same as an empty list.
    std::optional<QList<ModelClipOSStatistics>> osClipCount;

    // Throws JsonReadError, also for a bad element ("osClipCount[1].clipCount").
    static ModelClipStatistics fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ModelClipStatistics &, const ModelClipStatistics &) = default;
};
