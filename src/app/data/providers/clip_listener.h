#pragma once

#include <nlohmann/json.hpp>

// What a "Cliplistener" event of the real-time channel does to the clip collections.
namespace ClipListener {
// Applies one event payload; a faulty payload is reported without an alert and changes nothing.
// An event naming a user other than the signed-in one is skipped; one that names none is applied.
void handle(const nlohmann::ordered_json &payload);
} // namespace ClipListener
