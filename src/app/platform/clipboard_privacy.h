#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// The marks by which a program asks clipboard managers and cloud clipboards not to record a copy:
// - Windows: the format "ExcludeClipboardContentFromMonitorProcessing" (present at all), or
//   "CanUploadToCloudClipboard" / "CanIncludeInClipboardHistory" holding a zero DWORD;
// - Linux (KDE, KeePassXC and others): "x-kde-passwordManagerHint" holding "secret".
// Qt shows a registered Windows format as application/x-qt-windows-mime;value="<name>"; both
// spellings are looked at everywhere, as a mark only ever means what it says.
namespace ClipboardPrivacy {
// Whether a copy carries one of them; `formats` are the copy's formats, asked for once.
bool isMarkedSecret(const QMimeData &data, const QStringList &formats);
// The Linux mark's MIME type, and whether a value it holds says "secret".
QString linuxHintFormat();
bool isSecretHint(const QByteArray &value);
// How Qt names a registered Windows clipboard format.
QString windowsFormat(const QString &name);
} // namespace ClipboardPrivacy
