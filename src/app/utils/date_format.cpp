/*
 * Turns a service date text into a tile's date line, on the clock clipLocalTime picks; unreadable
 * text gives an empty string.
 */
#include "utils/date_format.h"

#include "utils/custom_format_date.h"

#include <QDateTime>
#include <QLocale>

QString Utils::getFormatedDate(const QString &date) {
    const QDateTime shown = Utils::clipLocalTime(date);
    if (!shown.isValid()) return QString();
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(shown, QStringLiteral("yyyy-M-d  h:mm AP"));
}
