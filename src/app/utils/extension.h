#pragma once

#include <QString>

namespace StringExtension {
// The first character in upper case, the rest in lower case ("wINDOWS" gives "Windows").
// An empty text is returned as it is.
QString capitalize(const QString &text);
} // namespace StringExtension
