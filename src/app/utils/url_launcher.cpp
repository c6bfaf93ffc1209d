/*
 * Hands the address to the platform opener and alerts when that reports failure, without
 * suspending in between.
 */
#include "utils/url_launcher.h"

#include "platform/url_opener.h"
#include "utils/alerts.h"

#include <QUrl>

QCoro::Task<> Utils::urlLauncher(QString url) {
    if (!UrlOpener::openUrl(QUrl(url)))
        Utils::showDefaultAlert(QStringLiteral("Could not launch the url"));
    co_return;
}
