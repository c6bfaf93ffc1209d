#include "platform/clipboard_watcher.h"

#include "platform/clipboard_direct_read.h"
#include "platform/clipboard_privacy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

const QString ClipboardWatcher::ownWriteFormat = QStringLiteral("application/x-relavo-own-copy");

ClipboardWatcher::ClipboardWatcher(QObject *parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardWatcher::clipboardChanged);
}

std::optional<QString> ClipboardWatcher::readText() {
    return read().text;
}

namespace {
// The copy's text. Asked for as plain bytes, X hands over its UTF-8 form directly; asking for
// Qt's text() first looks for a "text/plain;charset=utf-8" form, which costs two more round trips
// to the X server on every copy. Bytes that are not UTF-8 (a program offering Latin-1 only) are
// read the long way, as is a text offered under another text type only.
QString textOf(const QMimeData &data) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data.data(QStringLiteral("text/plain")));
    return utf8.hasError() || text.isEmpty() ? data.text() : text;
}
} // namespace

ClipboardContent ClipboardWatcher::contentOf(const QMimeData *data) {
    ClipboardContent content;
    if (!data) return content;
    // Every question to another program's copy is a round trip to it (on X, two): the list of
    // formats is asked for once, and only a text and the marks it names are fetched.
    const QStringList formats = data->formats();
    const bool hasText = formats.contains(QStringLiteral("text/plain")) ||
                         formats.contains(QStringLiteral("text/uri-list"));
    if (!hasText) return content;
    content.text = textOf(*data);
    content.secret = ClipboardPrivacy::isMarkedSecret(*data, formats);
    content.ownWrite = formats.contains(ownWriteFormat);
    return content;
}

ClipboardContent ClipboardWatcher::read() {
    if (std::optional<ClipboardContent> content = ClipboardDirectRead::read()) return *content;
    return contentOf(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void ClipboardWatcher::writeText(const QString &text) {
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(ownWriteFormat, QByteArrayLiteral("1"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}
