/*
 * Picks this PC out of a list of device records and turns the raw texts of a record into what is
 * shown: a picture, a decoded text, a readable date. The functions keep no state, and a text that
 * cannot be read yields a fallback instead of an exception; the search for this PC throws when it
 * finds nothing.
 */
#include "screens/home/settings/devices/device_utils.h"

#include "core/task_helpers.h"
#include "services/exception_sending_service.h"
#include "utils/device_string.h"

#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>

#include <stdexcept>

ModelDeviceDetails
Utils::filterCurrentDeviceThroughAPIList(const QList<ModelDeviceDetails> &devices) {
    const QString self = Utils::getDeviceString();
    for (const ModelDeviceDetails &device : devices)
        if (device.deviceId == self) return device;
    throw std::runtime_error("this PC is not among the linked devices");
}

// A record without a deviceId does not equal the device string and so stays in the list. If
// several records carry this PC's id, all of them are dropped.
QList<ModelDeviceDetails>
Utils::removeCurrentDeviceFromDevicesList(const QList<ModelDeviceDetails> &devices) {
    const QString self = Utils::getDeviceString();
    QList<ModelDeviceDetails> others;
    for (const ModelDeviceDetails &device : devices)
        if (device.deviceId != self) others.append(device);
    return others;
}

QString Utils::getDeviceIcon(const QString &os) {
    if (os == QStringLiteral("Android"))
        return QStringLiteral("assets/images/DeviceAndroidIconDark.png");
    if (os == QStringLiteral("iOS")) return QStringLiteral("assets/images/DeviceIosIconDark.png");
    if (os == QStringLiteral("Windows"))
        return QStringLiteral("assets/images/DeviceWindowsIconDark.png");
    if (os == QStringLiteral("MacOS")) return QStringLiteral("assets/images/DeviceIconMacDark.png");
    return QStringLiteral("assets/images/DeviceIconWebDark.png");
}

// "SGk=" gives "Hi". "Test" is valid Base64 too, but its bytes 4D EB 2D are not UTF-8, so it comes
// back unchanged. hasError has to be asked after the conversion to QString, which is what runs the
// decoder.
QString Utils::decodeBase64Value(const QString &text) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Only a text that is Base64 through and through (non-Latin-1 letters are not) counts.
    if (!decoded || text.isEmpty() || QString::fromLatin1(text.toLatin1()) != text) return text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString result = utf8.decode(*decoded);
    if (utf8.hasError()) return text;
    return result;
}

QString Utils::formatLastActiveDate(const QString &text) {
    if (text.isEmpty()) return QStringLiteral("Unknown");
    // Without a zone the time is local; with "Z" or an offset it is converted to local time.
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid()) {
        Failure::handle(QStringLiteral("Utils::formatLastActiveDate"),
                        QStringLiteral("unreadable last active date"), Failure::Notice::None);
        return QStringLiteral("Unknown");
    }
    // The fixed US English locale keeps month names and AM/PM the same whatever the system's
    // language is.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(moment.toLocalTime(), QStringLiteral("MMM d, yyyy h:mm AP"));
}
