#include "platform/clipboard_watcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

ClipboardWatcher::ClipboardWatcher(QObject *parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardWatcher::clipboardChanged);
}

std::optional<QString> ClipboardWatcher::readText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

void ClipboardWatcher::writeText(const QString &text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
