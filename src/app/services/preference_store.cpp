#include "services/preference_store.h"

#include "services/local_database_services.h"

#include <QSettings>

namespace {
QSettings openStore() {
#ifdef Q_OS_WIN
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Relavo"),
                     QStringLiteral("Relavo"));
#else
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Relavo"),
                     QStringLiteral("Relavo"));
#endif
}
} // namespace

std::optional<QString> PreferenceStore::get(const QString &key) {
    const QVariant value = openStore().value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

void PreferenceStore::set(const QString &key, const QString &value) {
    QSettings store = openStore();
    store.setValue(key, value);
    store.sync();
}

void PreferenceStore::removeAll() {
    QSettings store = openStore();
    store.clear();
    store.sync();
}

bool PreferenceStore::readSetting(const QString &key) {
    const auto row = LocalDatabaseServices::getAuthValues();
    if (get(key) == QStringLiteral("1")) return true;
    return row && row->value(key).toString() == QStringLiteral("1");
}
