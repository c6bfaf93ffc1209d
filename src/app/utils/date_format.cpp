#include "utils/date_format.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace {
bool hasZoneMark(const QString &text) {
    // A zone mark follows the time part: "Z", or a signed offset after the "T".
    const int timeStart = text.indexOf(QLatin1Char('T'));
    if (timeStart < 0) return false;
    const QStringView time = QStringView(text).mid(timeStart + 1);
    return time.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive) ||
           time.contains(QLatin1Char('+')) || time.contains(QLatin1Char('-'));
}
} // namespace

QString Utils::getFormatedDate(const QString &date) {
    const QString text = date.trimmed();
    QDateTime shown;
    if (hasZoneMark(text)) {
        shown = QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
    } else {
        // Read as local wall-clock time, then moved forward by the local offset at that moment.
        const QDateTime local = QDateTime::fromString(text, Qt::ISODateWithMs);
        shown = local.addSecs(local.offsetFromUtc());
    }
    if (!shown.isValid()) return QString();
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(shown, QStringLiteral("yyyy-M-d  h:mm AP"));
}
