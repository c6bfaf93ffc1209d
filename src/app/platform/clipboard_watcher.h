#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The system clipboard: read and write text, and a signal for every change. Driven by the
// platform's own change notification, never by polling.
class ClipboardWatcher : public QObject {
    Q_OBJECT
public:
    explicit ClipboardWatcher(QObject *parent = nullptr);

    // The clipboard's text, or nothing when it holds no text.
    static std::optional<QString> readText();
    static void writeText(const QString &text);

signals:
    void clipboardChanged();
};
