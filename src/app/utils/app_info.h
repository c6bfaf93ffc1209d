#pragma once

#include <QDateTime>
#include <QString>

namespace Utils {
// The program's product version without the build suffix after "+" ("1.0.0+1" gives "1.0.0").
// Fault reports, sign-in and sign-up carry it.
QString getAppVersion();
// The time stamp of a fault report: "yyyy/MM/dd : hh:mm:AM" on the 12-hour clock, for example
// "2024/03/05 : 04:07:PM".
QString getDateTimeFormat(const QDateTime &moment);
} // namespace Utils
