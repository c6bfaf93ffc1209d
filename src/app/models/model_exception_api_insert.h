#pragma once

#include "models/rv_exception.h"

#include <nlohmann/json.hpp>

#include <optional>

// Body of a fault report. The service's endpoint also takes the inputs of the failing call; the
// client never sends them, but the key must be there ("Inputs": null).
struct ModelExceptionAPIInsert {
    std::optional<RVException> exception;

    // "Exception" is left out when absent; "Inputs" is always null.
    nlohmann::ordered_json toJson() const;
};
