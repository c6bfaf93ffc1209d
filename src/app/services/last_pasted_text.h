#pragma once

#include <QString>

#include <optional>

namespace LastPastedText {
std::optional<QString> read();
void write(const QString &text);
} // namespace LastPastedText
