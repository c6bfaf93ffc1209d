#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QMimeData;

// One read of the clipboard: its text and what its owner says about it.
struct ClipboardContent {
    // Nothing when the clipboard holds no text.
    std::optional<QString> text;
    // The owner asked clipboard managers not to keep it (a password manager's copied password).
    bool secret = false;
    // Put there by this program (a clip copied back from the editor or a list).
    bool ownWrite = false;
};

// The system clipboard: read and write text, and a signal for every change. Driven by the
// platform's own change notification, never by polling.
class ClipboardWatcher : public QObject {
    Q_OBJECT
  public:
    explicit ClipboardWatcher(QObject *parent = nullptr);

    // The clipboard's text, or nothing when it holds no text.
    static std::optional<QString> readText();
    // Text and marks from a single look at the clipboard.
    static ClipboardContent read();
    static ClipboardContent contentOf(const QMimeData *data);
    // Writes the text with a private mark, so that the capture knows the copy as its own.
    static void writeText(const QString &text);

    // The MIME type that marks this program's own writes.
    static const QString ownWriteFormat;

  signals:
    void clipboardChanged();
};
