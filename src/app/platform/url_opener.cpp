#include "platform/url_opener.h"

#include "core/logging.h"

#include <QDesktopServices>

namespace {
UrlOpener::Opener &testOpener() {
    static UrlOpener::Opener opener;
    return opener;
}
} // namespace

bool UrlOpener::openUrl(const QUrl &url) {
    if (const auto &opener = testOpener()) return opener(url);
    const bool opened = url.isValid() && QDesktopServices::openUrl(url);
    // Only the host: paths and queries of product pages may carry more than we want in a log.
    if (!opened) qCWarning(lcPlatform).noquote() << "could not open a page on" << url.host();
    return opened;
}

void UrlOpener::setOpenerForTests(Opener opener) {
    testOpener() = std::move(opener);
}
