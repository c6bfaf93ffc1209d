#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A temporary home for the current process: HOME and the XDG folders point into it, and the
// Documents folder exists. Made before QApplication so every path Qt computes lands here.
class TestHome {
public:
    TestHome();
    QString path() const { return m_dir.path(); }
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }

    // The environment for a child process that should share this home.
    static QProcessEnvironment environmentFor(const QString &home);

private:
    QTemporaryDir m_dir;
};
