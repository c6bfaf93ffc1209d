#pragma once

#include "services/app_setting.h"

#include <QString>
#include <QStringList>

// Every key of the preference store, in one place. A key that is absent reads as its default:
// no session for the session values, off for the four settings (and then the row decides, see
// PreferenceStore::readSetting), no last pasted text.
namespace PreferenceKeys {
// The session values: the row column each one mirrors and its preference key, in the order the
// store is written. All are stored encrypted.
struct StoredKey {
    const char *column;
    const char *preference;
};
inline constexpr StoredKey session[] = {
    {"isAuthenticated", "is_authenticated"},
    {"id", "userId"},
    {"name", "name"},
    {"email", "email"},
    {"status", "status"},
    {"stripeCustomerId", "stripeCustomerId"},
    {"isVerified", "isVerified"},
    {"planId", "planId"},
    {"planRegisterDate", "planRegisterDate"},
    {"planExpireDate", "planExpireDate"},
    {"clipCount", "clipCount"},
    {"planName", "planName"},
    {"deviceCount", "deviceCount"},
    {"userGroupCount", "userGroupCount"},
    {"price", "price"},
    {"hasAds", "hasAds"},
    {"hasScanner", "hasScanner"},
    {"hasWebPortal", "hasWebPortal"},
    {"hasWebPortalAds", "hasWebPortalAds"},
    {"stripePackage", "stripePackage"},
    {"accessToken", "accessToken"},
};

inline const QString isAuthenticated = QStringLiteral("is_authenticated");
inline const QString accessToken = QStringLiteral("accessToken");
inline const QString name = QStringLiteral("name");

// The four settings, in the order the store is written; each key is also its row column.
inline QStringList settings() {
    QStringList keys;
    for (AppSetting setting : allAppSettings)
        keys << settingKey(setting);
    return keys;
}

// A keyed digest of the last clip uploaded from this PC (the capture compares the next copy with
// it; the text itself is never stored).
inline const QString lastPastedText = QStringLiteral("lastPastedText");
} // namespace PreferenceKeys
