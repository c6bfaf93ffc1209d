#include "utils/custom_format_date.h"

#include <QDateTime>
#include <QLocale>

namespace {
constexpr qint64 fixedOffsetSeconds = 5 * 3600 + 30 * 60;
} // namespace

QString Utils::customFormatDate(const QString &dateTime) {
    QDateTime parsed = QDateTime::fromString(dateTime.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) return {};
    // A text without a zone is taken at its face value (kept off the local clock, so that no
    // daylight-saving change moves it); one with a zone is read as the UTC moment it names.
    if (parsed.timeSpec() == Qt::LocalTime)
        parsed.setTimeSpec(Qt::UTC);
    else
        parsed = parsed.toUTC();
    // The month names and AM/PM are English whatever the PC's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString day = english.toString(parsed, QStringLiteral("d"));
    const QString month = english.toString(parsed, QStringLiteral("MMMM"));
    const QString time =
        english.toString(parsed.addSecs(fixedOffsetSeconds), QStringLiteral("h:mm AP"));
    return day + QStringLiteral(" ") + month + QStringLiteral(" at ") + time;
}
