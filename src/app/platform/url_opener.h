#pragma once

#include <QUrl>

#include <functional>

// Opens an address in the user's default browser.
class UrlOpener {
  public:
    // False when the platform reports that it could not open the address.
    static bool openUrl(const QUrl &url);

    // Test-only: routes every request to the given function instead of the platform, so that
    // no browser starts; an empty function restores the platform.
    using Opener = std::function<bool(const QUrl &)>;
    static void setOpenerForTests(Opener opener);
};
