#pragma once

#include <QString>

namespace Utils {
// The editor's time line for an ISO 8601 date-time text, e.g. "5 March at 1:30 AM". Day and
// month come from the text as it is; only the time of day is moved by a fixed 5 h 30 min, the
// offset the service's dates are shown in, whatever the PC's own time zone. An unreadable text
// gives an empty line.
QString customFormatDate(const QString &dateTime);
} // namespace Utils
