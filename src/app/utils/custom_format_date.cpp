#include "utils/custom_format_date.h"

#include <QLocale>

QDateTime Utils::clipLocalTime(const QString &dateTime) {
    QDateTime parsed = QDateTime::fromString(dateTime.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) return {};
    if (parsed.timeSpec() != Qt::LocalTime) return parsed.toUTC();
    // No zone mark: the service's UTC clock, shown on the PC's.
    parsed.setTimeSpec(Qt::UTC);
    return parsed.toLocalTime();
}

QString Utils::customFormatDate(const QString &dateTime) {
    return customFormatDate(clipLocalTime(dateTime));
}

QString Utils::customFormatDate(const QDateTime &local) {
    if (!local.isValid()) return {};
    // The month names and AM/PM are English whatever the PC's language.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(local, QStringLiteral("d")) + QStringLiteral(" ") +
           english.toString(local, QStringLiteral("MMMM")) + QStringLiteral(" at ") +
           english.toString(local, QStringLiteral("h:mm AP"));
}
