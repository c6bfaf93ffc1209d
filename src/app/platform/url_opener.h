#pragma once

#include <QUrl>

// Opens an address in the user's default browser.
class UrlOpener {
  public:
    // False when the platform reports that it could not open the address.
    static bool openUrl(const QUrl &url);
};
