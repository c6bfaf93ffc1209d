#pragma once

#include <QString>

namespace Utils {
// The date of a clip tile, "y-M-d  h:mm a" in US English. The service sends UTC times without a
// zone mark, so such a time is moved by the local offset to show local time; a time that carries
// its own zone mark is shown as UTC.
QString getFormatedDate(const QString &date);
} // namespace Utils
