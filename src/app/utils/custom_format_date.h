#pragma once

#include <QDateTime>
#include <QString>

namespace Utils {
// The time of day a clip's date text is shown with. The service sends UTC times without a zone
// mark, so such a time is moved to the PC's own clock; a text that carries its own zone mark is
// shown as UTC. An unreadable text gives an invalid value. Tiles and the editor both show clip
// times through it, so the two can never disagree.
QDateTime clipLocalTime(const QString &dateTime);

// The editor's time line for an ISO 8601 date-time text in local time, e.g. "5 March at 9:51 AM".
// An unreadable text gives an empty line.
QString customFormatDate(const QString &dateTime);
// The same line for a moment already on the PC's clock.
QString customFormatDate(const QDateTime &local);
} // namespace Utils
