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
    // Every question to another program's copy is a round trip to it (on X, two): the list of
    // formats is asked for once, and only a text and the marks it names are fetched.
    const QStringList formats = data->formats();
    const bool hasText = formats.contains(QStringLiteral("text/plain")) ||
                         formats.contains(QStringLiteral("text/uri-list"));
    if (!hasText) return content;
    content.text = data->text();
    content.secret = ClipboardPrivacy::isMarkedSecret(*data, formats);
    content.ownWrite = formats.contains(ownWriteFormat);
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
