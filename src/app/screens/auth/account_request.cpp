/*
 * Builds the body for signing in or up from the typed values, taken unchanged, and adds this
 * device's id and the app's version. Without a name, as ScreenLogin calls it, user.name is given
 * nullopt.
 */
#include "screens/auth/account_request.h"

#include "utils/app_info.h"
#include "utils/device_string.h"

ModelAuthRequest accountRequest(const QString &email, const QString &password,
                                const std::optional<QString> &name) {
    ModelAuthRequest request;
    request.user.name = name;
    request.user.email = email;
    request.user.password = password;
    request.device.platform = QStringLiteral("Desktop");
    request.device.os = QStringLiteral("Windows");
    request.device.deviceId = Utils::getDeviceString();
    request.device.relavoVersion = Utils::getAppVersion();
    return request;
}
