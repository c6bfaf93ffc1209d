#include "services/session_store.h"

#include "core/logging.h"
#include "services/encryption_service.h"
#include "services/local_database_services.h"
#include "services/preference_keys.h"
#include "services/preference_store.h"

#include <QLocale>

namespace {
const QString kNull = QStringLiteral("null");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

QString text(const std::optional<QString> &value) {
    return value.value_or(kNull);
}
QString text(const std::optional<qint64> &value) {
    return value ? QString::number(*value) : kNull;
}
QString text(const std::optional<double> &value) {
    if (!value) return kNull;
    // A whole price keeps one decimal ("5.0"), as the other clients write it.
    if (*value == qint64(*value)) return QString::number(qint64(*value)) + QStringLiteral(".0");
    return QString::number(*value, 'g', QLocale::FloatingPointShortest);
}
QString flag(const std::optional<bool> &value) {
    return value.value_or(false) ? kOn : kOff;
}

// An empty date is stored as "null".
QString date(const std::optional<QString> &value) {
    return value && !value->isEmpty() ? *value : kNull;
}

qint64 wholeNumber(const QVariant &value) {
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? number : 0;
}

double realNumber(const QVariant &value) {
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    return ok ? number : 0;
}

std::optional<QString> storedText(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}

QString datePart(const QVariant &value) {
    const QString stored = value.toString();
    return stored == kNull ? QString() : stored;
}

QString settingText(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? kOn : kOff;
    return value.toString();
}

// One of the two stored copies of the session, as found at start.
struct StoredCopy {
    enum class State {
        None,
        Session,
        // A sign-out that could not remove the other copy left this mark here.
        Ended,
        // Present, but it cannot be read or decrypted.
        Unreadable,
    };
    State state = State::None;
    // Decrypted, the four settings as booleans.
    ModelLocalAuthValues values;
    QString problem;
};

// A sign-out that cannot remove one copy says so in the other: "is_authenticated" (the
// preference) or the isAuthenticated column holding an encrypted "0", which no sign-in ever
// writes. Such a mark outweighs a session in the other copy.
QString endedMark() {
    return EncryptionService::encrypt(kOff);
}

StoredCopy readPreferenceCopy() {
    StoredCopy copy;
    try {
        const std::optional<QString> flag = PreferenceStore::get(PreferenceKeys::isAuthenticated);
        if (!flag) return copy;
        const QString decrypted = EncryptionService::decrypt(*flag);
        if (decrypted == kOff) {
            copy.state = StoredCopy::State::Ended;
            return copy;
        }
        if (decrypted != kOn) return copy;
        copy.values.dbAccessId = 1;
        for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session) {
            const auto stored = PreferenceStore::get(QString::fromLatin1(key.preference));
            copy.values.setValue(QString::fromLatin1(key.column),
                                 stored ? QVariant(EncryptionService::decrypt(*stored))
                                        : QVariant());
        }
        for (const QString &key : PreferenceKeys::settings())
            copy.values.setValue(key, PreferenceStore::get(key) == kOn);
        copy.state = StoredCopy::State::Session;
    } catch (const std::exception &error) {
        copy.state = StoredCopy::State::Unreadable;
        copy.problem = QString::fromUtf8(error.what());
    }
    return copy;
}

StoredCopy readRowCopy(std::optional<ModelLocalAuthValues> &row) {
    StoredCopy copy;
    try {
        row = LocalDatabaseServices::getAuthValues();
        if (!row) return copy;
        const QString flag = EncryptionService::decrypt(row->isAuthenticated.toString());
        if (flag == kOff) {
            copy.state = StoredCopy::State::Ended;
            return copy;
        }
        if (flag != kOn) return copy;
        copy.values.dbAccessId = row->dbAccessId;
        for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session) {
            const QString column = QString::fromLatin1(key.column);
            const auto stored = storedText(row->value(column));
            copy.values.setValue(column, stored ? QVariant(EncryptionService::decrypt(*stored))
                                                : QVariant());
        }
        for (const QString &key : PreferenceKeys::settings())
            copy.values.setValue(key, row->value(key).toString() == kOn);
        copy.state = StoredCopy::State::Session;
    } catch (const std::exception &error) {
        copy.state = StoredCopy::State::Unreadable;
        copy.problem = QString::fromUtf8(error.what());
    }
    return copy;
}

// The row as a preference session gives it back: the texts encrypted again, the settings "1"
// or "0".
ModelLocalAuthValues rowFromPreferences(const ModelLocalAuthValues &values) {
    ModelLocalAuthValues stored;
    stored.dbAccessId = 1;
    for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session) {
        const QVariant value = values.value(QString::fromLatin1(key.column));
        stored.setValue(QString::fromLatin1(key.column),
                        value.isValid() ? QVariant(EncryptionService::encrypt(value.toString()))
                                        : QVariant());
    }
    for (const QString &key : PreferenceKeys::settings())
        stored.setValue(key, settingText(values.value(key)));
    return stored;
}

bool markPreferencesEnded() {
    try {
        PreferenceStore::set(PreferenceKeys::isAuthenticated, endedMark());
        return PreferenceStore::flush();
    } catch (const std::exception &) {
        return false;
    }
}

bool markRowEnded() {
    ModelLocalAuthValues mark;
    mark.dbAccessId = 1;
    mark.accessToken = QStringLiteral(""); // the column takes no NULL
    mark.isAuthenticated = endedMark();
    try {
        LocalDatabaseServices::addAuthValues(mark);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A start after a sign-out that left a copy behind: whatever can go now goes, the mark last,
// so that a copy is never left without it.
void finishEndedSession(const StoredCopy &row) {
    try {
        if (row.state == StoredCopy::State::Ended) {
            PreferenceStore::removeAll();
            LocalDatabaseServices::deleteAuthValue();
        } else {
            if (row.state != StoredCopy::State::None) LocalDatabaseServices::deleteAuthValue();
            PreferenceStore::removeAll();
        }
        qCInfo(lcApp) << "the copy of the session left by the last sign-out was removed";
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote()
            << "the last sign-out left a copy of the session that still cannot be removed (" +
                   QString::fromUtf8(error.what()) + "); it is not restored";
    }
}

void withdrawPreferenceCopy() {
    try {
        PreferenceStore::removeAll();
        // A row left by a sign-out that could not remove it must not come back through the
        // cleared preferences.
        bool rowPresent = true;
        try {
            rowPresent = LocalDatabaseServices::getAuthValues().has_value();
        } catch (const std::exception &) {
        }
        if (rowPresent && !markPreferencesEnded())
            throw PreferenceError("the preference store cannot be written");
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote()
            << "the preference copy of a sign-in that was not stored cannot be removed: " +
                   QString::fromUtf8(error.what());
    }
}
} // namespace

SessionStore::Restored SessionStore::restore() {
    std::optional<ModelLocalAuthValues> storedRow;
    const StoredCopy row = readRowCopy(storedRow);
    const StoredCopy preference = readPreferenceCopy();
    using State = StoredCopy::State;

    if (row.state == State::Ended || preference.state == State::Ended) {
        finishEndedSession(row);
        return {};
    }

    if (preference.state == State::Session) {
        if (row.state != State::Session) {
            // The row is the app's own copy: it is written again from the preferences.
            try {
                LocalDatabaseServices::addAuthValues(rowFromPreferences(preference.values));
                if (row.state == State::Unreadable)
                    qCWarning(lcApp).noquote()
                        << "the local database's copy of the session could not be read (" +
                               row.problem + "); it was written again from the preferences";
            } catch (const std::exception &error) {
                qCWarning(lcApp).noquote()
                    << "the session was restored from the preferences, but the local database "
                       "cannot keep a copy: " +
                           QString::fromUtf8(error.what());
            }
        }
        return {Restored::Outcome::SignedIn, preference.values};
    }
    if (row.state == State::Session) {
        try {
            writePreferenceCopy(*storedRow);
            if (preference.state == State::Unreadable)
                qCWarning(lcApp).noquote()
                    << "the preference copy of the session could not be read (" +
                           preference.problem + "); it was written again from the local database";
        } catch (const std::exception &error) {
            qCWarning(lcApp).noquote()
                << "the session was restored from the local database, but the preferences "
                   "cannot keep a copy: " +
                       QString::fromUtf8(error.what());
        }
        return {Restored::Outcome::SignedIn, row.values};
    }
    if (row.state == State::Unreadable || preference.state == State::Unreadable) {
        // Nothing that can be read: the start goes on signed out. The copies stay until the
        // next sign-in writes over them.
        QStringList problems;
        if (row.state == State::Unreadable)
            problems << QStringLiteral("local database: ") + row.problem;
        if (preference.state == State::Unreadable)
            problems << QStringLiteral("preferences: ") + preference.problem;
        qCWarning(lcApp).noquote() << "the stored session could not be restored (" +
                                          problems.join(QStringLiteral("; ")) +
                                          "); starting signed out";
        return {Restored::Outcome::Unreadable, {}};
    }
    return {};
}

ModelAuthResponse SessionStore::sessionOf(const ModelLocalAuthValues &values) {
    ModelUserDetails user;
    user.id = wholeNumber(values.id);
    user.name = storedText(values.name);
    user.email = storedText(values.email);
    user.status = storedText(values.status);
    user.stripeCustomerId = storedText(values.stripeCustomerId);
    user.isVerified = values.isVerified.toString() == kOn;
    user.planId = wholeNumber(values.planId);
    user.planRegisterDate = datePart(values.planRegisterDate);
    user.planExpireDate = datePart(values.planExpireDate);

    ModelPlanDetails plan;
    plan.id = wholeNumber(values.planId);
    plan.planName = storedText(values.planName);
    plan.stripePackage = storedText(values.stripePackage);
    plan.clipCount = wholeNumber(values.clipCount);
    plan.deviceCount = wholeNumber(values.deviceCount);
    plan.userGroupCount = wholeNumber(values.userGroupCount);
    plan.price = realNumber(values.price);
    plan.hasAds = values.hasAds.toString() == kOn;
    plan.hasScanner = values.hasScanner.toString() == kOn;
    plan.hasWebPortal = values.hasWebPortal.toString() == kOn;
    plan.hasWebPortalAds = values.hasWebPortalAds.toString() == kOn;

    return ModelAuthResponse{user, plan, storedText(values.accessToken)};
}

void SessionStore::store(const ModelAuthResponse &session) {
    const ModelUserDetails u = session.user.value_or(ModelUserDetails{});
    const ModelPlanDetails p = session.plan.value_or(ModelPlanDetails{});
    const auto encrypted = [](const QString &value) {
        return QVariant(EncryptionService::encrypt(value));
    };

    ModelLocalAuthValues values;
    values.dbAccessId = 1;
    values.id = encrypted(text(u.id));
    values.name = encrypted(text(u.name));
    values.email = encrypted(text(u.email));
    values.status = encrypted(text(u.status));
    values.isVerified = encrypted(flag(u.isVerified));
    values.stripeCustomerId = encrypted(text(u.stripeCustomerId));
    values.planId = encrypted(text(u.planId));
    values.planRegisterDate = encrypted(date(u.planRegisterDate));
    values.planExpireDate = encrypted(date(u.planExpireDate));
    values.planName = encrypted(text(p.planName));
    values.clipCount = encrypted(text(p.clipCount));
    values.deviceCount = encrypted(text(p.deviceCount));
    values.userGroupCount = encrypted(text(p.userGroupCount));
    values.price = encrypted(text(p.price));
    values.hasAds = encrypted(flag(p.hasAds));
    values.hasScanner = encrypted(flag(p.hasScanner));
    values.hasWebPortal = encrypted(flag(p.hasWebPortal));
    values.hasWebPortalAds = encrypted(flag(p.hasWebPortalAds));
    values.stripePackage = encrypted(text(p.stripePackage));
    values.accessToken = encrypted(text(session.accessToken));
    values.isAuthenticated = encrypted(kOn);
    values.isDarkMode = kOff;
    values.isAutoCopy = kOff;
    values.isBackground = kOff;
    values.isSound = kOff;

    writePreferenceCopy(values);
    try {
        LocalDatabaseServices::addAuthValues(values);
    } catch (const std::exception &) {
        // A sign-in that is not stored as a whole is not stored at all: the preference copy
        // alone would sign the user in at the next start after being told it failed.
        withdrawPreferenceCopy();
        throw;
    }
    // Sign-in is rare; a store that cannot reach the disk is worth one line, the row suffices.
    if (!PreferenceStore::flush())
        qCWarning(lcApp) << "the preferences cannot be written: the session is kept in the "
                            "local database only";
}

void SessionStore::writePreferenceCopy(const ModelLocalAuthValues &values) {
    for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session)
        PreferenceStore::set(QString::fromLatin1(key.preference),
                             values.value(QString::fromLatin1(key.column)).toString());
    for (const QString &key : PreferenceKeys::settings())
        PreferenceStore::set(key, settingText(values.value(key)));
}

QString SessionStore::storedAccessToken() {
    const auto row = LocalDatabaseServices::getAuthValues();
    // A session ended by a sign-out that left a copy has no token left to send.
    if ((row && row->isAuthenticated.toString() == endedMark()) ||
        PreferenceStore::get(PreferenceKeys::isAuthenticated) == endedMark())
        return {};
    if (const auto preference = PreferenceStore::get(PreferenceKeys::accessToken))
        return EncryptionService::decrypt(*preference);
    if (row) return EncryptionService::decrypt(row->accessToken.toString());
    return {};
}

SessionStore::Removal SessionStore::remove() {
    // Whatever can be removed is removed; a store that cannot be written is told about.
    Removal removal;
    bool rowRemoved = true;
    try {
        // A removal that waits for another program's lock is not on disk yet: until it is, the
        // preferences say that the session has ended.
        rowRemoved = LocalDatabaseServices::deleteAuthValue() == DatabaseWrite::Stored;
    } catch (const std::exception &error) {
        rowRemoved = false;
        removal.problems << QStringLiteral("local database: ") + QString::fromUtf8(error.what());
    }
    bool preferencesRemoved = true;
    try {
        PreferenceStore::removeAll();
    } catch (const std::exception &error) {
        preferencesRemoved = false;
        removal.problems << QStringLiteral("preferences: ") + QString::fromUtf8(error.what());
    }

    // The copy left behind must not sign the user in at the next start: the other store says
    // the session has ended.
    removal.ended = rowRemoved && preferencesRemoved;
    if (!rowRemoved && preferencesRemoved) removal.ended = markPreferencesEnded();
    if (rowRemoved && !preferencesRemoved) removal.ended = markRowEnded();
    return removal;
}
