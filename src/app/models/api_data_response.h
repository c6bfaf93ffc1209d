#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The envelope of every response body the client reads. A default-constructed envelope, all
// three fields absent, is the "empty response" an operation returns when no body was decoded.
struct APIDataResponse {
    // "Success" or "Fail".
    std::optional<QString> status;
    // The operation's data exactly as it arrived (object, list or any other value).
    std::optional<nlohmann::ordered_json> content;
    // A text for the user.
    std::optional<QString> message;

    // The two statuses the service answers with.
    static inline const QString successStatus = QStringLiteral("Success");
    static inline const QString failStatus = QStringLiteral("Fail");
    bool isSuccess() const { return status == successStatus; }
    bool isFail() const { return status == failStatus; }

    // Throws JsonReadError.
    static APIDataResponse fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const APIDataResponse &, const APIDataResponse &) = default;
};
