#include "utils/app_info.h"

#include "core/build_settings.h"

#include <QLocale>

#ifdef Q_OS_WIN
#include "platform/win32/version_resource.h"
#endif

QString Utils::getAppVersion() {
#ifdef Q_OS_WIN
    // The host program's version resource says which release this is; a program without one (a
    // test runner) falls back to the build's own setting.
    const std::wstring fromResource = Win32::VersionResource::appVersion();
    if (!fromResource.empty()) return QString::fromStdWString(fromResource);
#endif
    const QString product = BuildSettings::current().productVersion;
    const qsizetype plus = product.indexOf(u'+');
    return plus < 0 ? product : product.left(plus);
}

QString Utils::getDateTimeFormat(const QDateTime &moment) {
    // The C locale: "AM"/"PM" whatever language the system speaks; the service's log expects it.
    return QLocale::c().toString(moment, QStringLiteral("yyyy/MM/dd : hh:mm:AP"));
}
