#include "data/providers/auth_provider.h"
#include "models/service_texts.h"

#include "core/app_context.h"
#include "core/logging.h"
#include "data/providers/theme_provider.h"
#include "platform/launch_at_startup.h"
#include "services/encryption_service.h"
#include "services/local_database_services.h"
#include "services/preference_keys.h"
#include "services/preference_store.h"

#include "core/task_helpers.h"
#include "models/json_read_error.h"
#include "services/api_service.h"
#include "services/exception_sending_service.h"
#include "utils/alerts.h"

#include <QLocale>
#include <QTimer>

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
} // namespace

void AuthProvider::setEmail(const QString &value) {
    email = value;
    notifyListeners();
}

void AuthProvider::setVerCode(const QString &value) {
    verCode = value;
    notifyListeners();
}

bool AuthProvider::checkAuthStatus() {
    const std::optional<ModelAuthResponse> previous = authResponse;
    try {
        const std::optional<ModelLocalAuthValues> row = LocalDatabaseServices::getAuthValues();
        const std::optional<QString> preferenceFlag =
            PreferenceStore::get(PreferenceKeys::isAuthenticated);
        const bool preferenceSession =
            preferenceFlag && EncryptionService::decrypt(*preferenceFlag) == kOn;
        const bool rowSession =
            row && EncryptionService::decrypt(row->isAuthenticated.toString()) == kOn;

        if (!preferenceSession && !rowSession) {
            authResponse.reset();
            isAuthenticated = false;
            notifyListeners();
            return true;
        }

        if (preferenceSession) {
            ModelLocalAuthValues values;
            values.dbAccessId = 1;
            for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session) {
                const auto stored = PreferenceStore::get(QString::fromLatin1(key.preference));
                values.setValue(QString::fromLatin1(key.column),
                                stored ? QVariant(EncryptionService::decrypt(*stored))
                                       : QVariant());
            }
            for (const QString key : PreferenceKeys::settings())
                values.setValue(key, PreferenceStore::get(key) == kOn);
            saveLocalValuesInState(values);
            if (!rowSession) {
                ModelLocalAuthValues stored;
                stored.dbAccessId = 1;
                for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session) {
                    const QVariant value = values.value(QString::fromLatin1(key.column));
                    stored.setValue(QString::fromLatin1(key.column),
                                    value.isValid()
                                        ? QVariant(EncryptionService::encrypt(value.toString()))
                                        : QVariant());
                }
                for (const QString key : PreferenceKeys::settings())
                    stored.setValue(key, settingText(values.value(key)));
                LocalDatabaseServices::addAuthValues(stored);
            }
        } else {
            ModelLocalAuthValues values;
            values.dbAccessId = row->dbAccessId;
            for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session) {
                const QString column = QString::fromLatin1(key.column);
                const auto stored = storedText(row->value(column));
                values.setValue(column, stored ? QVariant(EncryptionService::decrypt(*stored))
                                               : QVariant());
            }
            for (const QString key : PreferenceKeys::settings()) {
                const QString column = key;
                values.setValue(column, row->value(column).toString() == kOn);
            }
            saveLocalValuesInState(values);
            saveLocalDataInSharedPreferences(*row);
        }
        isAuthenticated = true;
        notifyListeners();
        return true;
    } catch (const std::exception &error) {
        authResponse = previous;
        qCWarning(lcApp).noquote() << "the stored session could not be restored:" << error.what();
        return false;
    }
}

void AuthProvider::saveLocalValuesInState(const ModelLocalAuthValues &values) {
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

    authResponse = ModelAuthResponse{user, plan, storedText(values.accessToken)};
}

void AuthProvider::saveAuhResponseLocally(const ModelAuthResponse &response) {
    authResponse = response;
    saveAuthDataInLocally(response.user, response.plan);
    emit signedIn();
    notifyListeners();
}

void AuthProvider::saveAuthDataInLocally(const std::optional<ModelUserDetails> &user,
                                         const std::optional<ModelPlanDetails> &plan) {
    const ModelUserDetails u = user.value_or(ModelUserDetails{});
    const ModelPlanDetails p = plan.value_or(ModelPlanDetails{});
    const std::optional<QString> token = authResponse ? authResponse->accessToken : std::nullopt;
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
    values.accessToken = encrypted(text(token));
    values.isAuthenticated = encrypted(kOn);
    values.isDarkMode = kOff;
    values.isAutoCopy = kOff;
    values.isBackground = kOff;
    values.isSound = kOff;

    saveLocalDataInSharedPreferences(values);
    LocalDatabaseServices::addAuthValues(values);
}

void AuthProvider::saveLocalDataInSharedPreferences(const ModelLocalAuthValues &values) {
    for (const PreferenceKeys::StoredKey &key : PreferenceKeys::session)
        PreferenceStore::set(QString::fromLatin1(key.preference),
                             values.value(QString::fromLatin1(key.column)).toString());
    for (const QString key : PreferenceKeys::settings())
        PreferenceStore::set(key, settingText(values.value(key)));
}

QString AuthProvider::checkUserAccessToken() {
    const auto row = LocalDatabaseServices::getAuthValues();
    if (const auto preference = PreferenceStore::get(PreferenceKeys::accessToken))
        return EncryptionService::decrypt(*preference);
    if (row) return EncryptionService::decrypt(row->accessToken.toString());
    return {};
}

void AuthProvider::refuseSession() {
    emit sessionRefused();
}

void AuthProvider::signOut(SignOutCause cause) {
    LaunchAtStartup::disable();
    LocalDatabaseServices::deleteAuthValue();
    ThemeProvider &theme = appContext().themeProvider();
    if (theme.isDark()) theme.toggleThemeMode();
    PreferenceStore::removeAll();
    isAuthenticated = false;
    authResponse.reset();
    notifyListeners();
    emit signedOut(cause);
}

QCoro::Task<> AuthProvider::CallSingInApi(ModelAuthRequest request) {
    // The holder lives as long as the process, so no guard is needed across the wait.
    try {
        const APIDataResponse response = co_await APIService::signIn(request);
        const QString message = response.message.value_or(QString());
        if (response.isSuccess()) {
            if (!response.content || !response.content->is_object())
                throw JsonReadError("content", "object");
            const ModelAuthResponse auth = ModelAuthResponse::fromJson(*response.content);
            // Stored once this turn is over; a store that fails is reported and shown here,
            // since nothing outside a timer's slot could catch it.
            QTimer::singleShot(0, this, [this, auth] {
                try {
                    saveAuhResponseLocally(auth);
                } catch (const std::exception &error) {
                    Failure::handle(QStringLiteral("AuthProvider::saveAuhResponseLocally"), error,
                                    Failure::Notice::ErrorText);
                }
            });
        } else if (message.contains(ServiceTexts::emailNotVerified)) {
            Utils::showDefaultAlert(message);
            emit emailNotVerified();
        } else if (message.contains(ServiceTexts::deviceLimit)) {
            Utils::showDefaultAlert(message);
            emit deviceLimitReached(request.user.email.value_or(QString()));
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("AuthProvider::CallSingInApi"), error,
                        Failure::Notice::ErrorText);
    }
}
