#pragma once

#include "models/model_clip_details.h"

#include <QString>

#include <optional>

namespace Utils {
// Remembers an uploaded clip's text as the last pasted text and tells the lists.
void saveLastPastedText(const ModelClipDetails &clip);
} // namespace Utils

namespace LastPastedText {
std::optional<QString> read();
void write(const QString &text);
} // namespace LastPastedText
