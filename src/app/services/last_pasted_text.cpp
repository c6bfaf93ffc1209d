/*
 * Compares a text with the last one stored by recomputing its keyed digest, since the stored
 * digest cannot be turned back into text.
 */
#include "services/last_pasted_text.h"

#include "core/build_settings.h"
#include "services/preference_keys.h"
#include "services/preference_store.h"

#include <QMessageAuthenticationCode>

namespace {
const QString &key = PreferenceKeys::lastPastedText;
const QString digestPrefix = QStringLiteral("hmac-sha256:");
} // namespace

QString LastPastedText::digestOf(const QString &text) {
    // The digest depends on the build's key, so one stored under another key no longer matches its
    // text.
    const QByteArray mac = QMessageAuthenticationCode::hash(
        text.toUtf8(), BuildSettings::current().encryptionKey.toUtf8(), QCryptographicHash::Sha256);
    return digestPrefix + QString::fromLatin1(mac.toBase64());
}

bool LastPastedText::matches(const QString &text) {
    const std::optional<QString> stored = PreferenceStore::get(key);
    if (!stored) return false;
    if (!stored->startsWith(digestPrefix)) {
        // Written by an earlier version in the clear: kept from now on as its digest.
        PreferenceStore::set(key, digestOf(*stored));
        // The local copy still holds the plain value read above, so this one comparison is made on
        // the texts themselves.
        return *stored == text;
    }
    return *stored == digestOf(text);
}

void LastPastedText::write(const QString &text) {
    PreferenceStore::set(key, digestOf(text));
}
