#include "platform/url_opener.h"

#include "core/logging.h"

#include <QDesktopServices>

bool UrlOpener::openUrl(const QUrl &url) {
    const bool opened = url.isValid() && QDesktopServices::openUrl(url);
    // Only the host: paths and queries of product pages may carry more than we want in a log.
    if (!opened) qCWarning(lcPlatform).noquote() << "could not open a page on" << url.host();
    return opened;
}
