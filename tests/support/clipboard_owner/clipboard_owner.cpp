// Another program owning the clipboard, as a password manager or an editor would:
//
//     clipboard_owner TEXT [TYPE=VALUE ...]
//
// puts TEXT on the clipboard together with each given MIME type and value, prints "owning" once
// the clipboard is set, and serves it until it is ended (or another program takes it). A TEXT of
// "@PATH" is the UTF-8 text of that file (longer than a command line takes); an empty TEXT puts
// no text at all, only the given types.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: clipboard_owner TEXT [TYPE=VALUE ...]\n");
        return 2;
    }
    auto *data = new QMimeData;
    QString text = arguments.first();
    if (text.startsWith(u'@')) {
        QFile file(text.mid(1));
        if (!file.open(QIODevice::ReadOnly)) return 2;
        text = QString::fromUtf8(file.readAll());
    }
    if (!text.isEmpty()) data->setText(text);
    for (const QString &mark : arguments.mid(1)) {
        const qsizetype equals = mark.indexOf(u'=');
        if (equals <= 0) return 2;
        data->setData(mark.left(equals), mark.mid(equals + 1).toUtf8());
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    QObject::connect(clipboard, &QClipboard::dataChanged, &application, [clipboard] {
        if (!clipboard->ownsClipboard()) QCoreApplication::quit();
    });
    std::printf("owning\n");
    std::fflush(stdout);
    return application.exec();
}
