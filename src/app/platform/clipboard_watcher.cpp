#include "platform/clipboard_watcher.h"

#include "platform/clipboard_privacy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

const QString ClipboardWatcher::ownWriteFormat = QStringLiteral("application/x-relavo-own-copy");

ClipboardWatcher::ClipboardWatcher(QObject *parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardWatcher::clipboardChanged);
}

std::optional<QString> ClipboardWatcher::readText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

ClipboardContent ClipboardWatcher::contentOf(const QMimeData *data) {
    ClipboardContent content;
    if (!data) return content;
    if (data->hasText()) content.text = data->text();
    // Only worth asking the owner about the marks when there is a text to keep.
    if (content.text) {
        content.secret = ClipboardPrivacy::isMarkedSecret(*data);
        content.ownWrite = data->hasFormat(ownWriteFormat);
    }
    return content;
}

ClipboardContent ClipboardWatcher::read() {
    return contentOf(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void ClipboardWatcher::writeText(const QString &text) {
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(ownWriteFormat, QByteArrayLiteral("1"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}
