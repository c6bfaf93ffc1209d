#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's browser: web pages the program opens are recorded through Qt's own
// URL handlers, and no browser starts. Without it (setWorks(false)) the test platform has no
// browser, and opening a page fails as on a desktop where none can be started.
class BrowserRecorder : public QObject {
    Q_OBJECT
  public:
    BrowserRecorder() { setWorks(true); }
    ~BrowserRecorder() override { setWorks(false); }

    void setWorks(bool works) {
        for (const QString scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
            if (works)
                QDesktopServices::setUrlHandler(scheme, this, "open");
            else
                QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    QStringList opened;

  public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};
