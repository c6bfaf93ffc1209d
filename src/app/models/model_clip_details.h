#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

// One clip. The REST responses send it in camel case, the real-time channel in Pascal case, and
// the upload and update bodies take it in Pascal case with "socketId" as the one camel-case key.
struct ModelClipDetails {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    // Identifier of a real-time connection; the client only carries it along.
    std::optional<QString> socketId;
    std::optional<QString> userEmail;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    std::optional<QString> contentType;
    std::optional<QString> content;
    std::optional<QString> deviceOS;
    std::optional<bool> isEncrypted;
    std::optional<qint64> userGroupId;
    std::optional<bool> isFavourite;
    std::optional<QString> createdDate;
    std::optional<QString> updatedDate;
    std::optional<QString> action;

    // Camel-case form of the REST responses. Throws JsonReadError.
    static ModelClipDetails fromJson(const nlohmann::ordered_json &json);
    // Pascal-case form of the real-time channel's events. Throws JsonReadError.
    static ModelClipDetails fromJsonFromCapLetters(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ModelClipDetails &, const ModelClipDetails &) = default;
};

// The clip collections and the editor hold the same clip at once, so an edit made through one of
// them is seen by the others.
using ClipRef = std::shared_ptr<ModelClipDetails>;
