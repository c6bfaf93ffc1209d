#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// One fault report as the service's fault log takes it. Id, status and createdDate belong to the
// service's side of the record; the client leaves them absent and they go out as null.
struct RVException {
    std::optional<QString> methodName;
    std::optional<QString> message;
    std::optional<QString> details;
    std::optional<QString> platform;
    // The signed-in user's number as decimal text, or "System User".
    std::optional<QString> user;
    std::optional<QString> dateTime;
    std::optional<QString> os;
    std::optional<QString> version;
    std::optional<QString> id;
    std::optional<QString> status;
    std::optional<QString> createdDate;

    nlohmann::ordered_json toJson() const;
};
