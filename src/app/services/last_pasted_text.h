#pragma once

#include <QString>

// The last text this PC added as a clip, kept only to tell whether the next copy is the same.
// It may be a password copied from a plain file, so it is never stored as text: the preference
// holds a keyed digest of it (HMAC-SHA256 under the build's key). A plain value left by an
// earlier version is replaced by its digest the first time it is read.
namespace LastPastedText {
// Whether `text` is the last text added; false when none is stored.
bool matches(const QString &text);
void write(const QString &text);
// The stored form of a text.
QString digestOf(const QString &text);
} // namespace LastPastedText
