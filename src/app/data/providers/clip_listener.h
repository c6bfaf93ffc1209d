#pragma once

#include <nlohmann/json.hpp>

// What a "Cliplistener" event of the real-time channel does to the clip collections.
namespace ClipListener {
// Applies one event payload; a faulty payload is reported without an alert and changes nothing.
void handle(const nlohmann::ordered_json &payload);
} // namespace ClipListener
