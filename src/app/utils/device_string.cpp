#include "utils/device_string.h"
#include "models/service_texts.h"

#include "core/logging.h"

#include <exception>

namespace {
const QString &separator = ServiceTexts::separator;
}

QString Utils::deviceStringOf(const DeviceInfo &info) {
    const QString user = info.userName.isEmpty()
                             ? QString()
                             : QString::fromLatin1(info.userName.toUtf8().toBase64());
    return info.machineId + separator + user;
}

QString Utils::getDeviceString() {
    // The machine and the user do not change while the program runs: read once, on every
    // request's path otherwise. A failed read is tried again next time.
    static QString known;
    if (!known.isEmpty()) return known;
    DeviceInfo info;
    try {
        info = DeviceInfo::read();
    } catch (const std::exception &error) {
        // The service then sees a device without identity ("/*~*/"); sign-in still works.
        qCWarning(lcNet).noquote() << "the device information could not be read:" << error.what();
        return deviceStringOf({});
    }
    known = deviceStringOf(info);
    return known;
}

QString RootUtils::getDeviceString() {
    return Utils::getDeviceString();
}
