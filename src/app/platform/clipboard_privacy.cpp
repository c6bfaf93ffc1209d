#include "platform/clipboard_privacy.h"

#include <QMimeData>
#include <QtEndian>

namespace ClipboardPrivacy {
namespace {
// A DWORD format that says "no": four bytes (or more), little-endian, zero.
bool holdsZeroDword(const QMimeData &data, const QStringList &formats, const QString &format) {
    if (!formats.contains(format)) return false;
    const QByteArray value = data.data(format);
    return value.size() >= 4 && qFromLittleEndian<quint32>(value.constData()) == 0;
}
} // namespace

QString windowsFormat(const QString &name) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name);
}

QString linuxHintFormat() {
    return QStringLiteral("x-kde-passwordManagerHint");
}

bool isSecretHint(const QByteArray &value) {
    return value.trimmed() == "secret";
}

bool isMarkedSecret(const QMimeData &data, const QStringList &formats) {
    // The Linux mark as X gives it, and as Windows gives it (a registered format of the same
    // name) when an X program's copy comes through Wine.
    for (const QString &kdeHint : {linuxHintFormat(), windowsFormat(linuxHintFormat())})
        if (formats.contains(kdeHint) && isSecretHint(data.data(kdeHint))) return true;

    if (formats.contains(
            windowsFormat(QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"))))
        return true;
    for (const char *name : {"CanUploadToCloudClipboard", "CanIncludeInClipboardHistory"}) {
        if (holdsZeroDword(data, formats, windowsFormat(QString::fromLatin1(name)))) return true;
    }
    return false;
}
} // namespace ClipboardPrivacy
