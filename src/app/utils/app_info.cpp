#include "utils/app_info.h"

#include "core/build_settings.h"

#include <QLocale>

QString Utils::getAppVersion() {
    const QString product = BuildSettings::current().productVersion;
    const qsizetype plus = product.indexOf(u'+');
    return plus < 0 ? product : product.left(plus);
}

QString Utils::getDateTimeFormat(const QDateTime &moment) {
    // The C locale: "AM"/"PM" whatever language the system speaks; the service's log expects it.
    return QLocale::c().toString(moment, QStringLiteral("yyyy/MM/dd : hh:mm:AP"));
}
