#pragma once

#include <nlohmann/json.hpp>

#include <QtGlobal>

class ClipBoardProvider;

// What a "Cliplistener" event of the real-time channel does to the clip collections.
namespace ClipListener {
// Applies one event payload; a faulty payload is reported without an alert and changes nothing.
// An event naming a user other than the signed-in one (0 for none) is skipped; one that names no
// user is applied.
void handle(ClipBoardProvider &clips, qint64 signedInUserId, const nlohmann::ordered_json &payload);
} // namespace ClipListener
