#pragma once

#include <QString>

#include <optional>

// Texts that repeat across thousands of records (the device, its system, the content type, the
// e-mail address): each distinct value is held once, however many clips carry it. A bounded
// number of values is kept; past that a text is returned as it came.
namespace SharedTexts {
inline constexpr int capacity = 1024;

QString share(const QString &text);
std::optional<QString> share(const std::optional<QString> &text);
} // namespace SharedTexts
