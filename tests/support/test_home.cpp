/*
 * Points HOME, the XDG folders and TMPDIR at one folder, either for the running process or in a
 * copy of the environment for a child. The constructor also creates the folders on disk, while
 * environmentFor only sets variables, so a child needs a home that a TestHome has already laid
 * out.
 */
#include "support/test_home.h"

#include <QDir>
#include <QFile>

namespace {
void applyHome(const QString &home) {
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/run")).toUtf8());
    QDir().mkpath(home + QStringLiteral("/run"));
    QDir().mkpath(home + QStringLiteral("/tmp"));
    qputenv("TMPDIR", (home + QStringLiteral("/tmp")).toUtf8());
    // Qt expects the runtime folder to be accessible to its owner alone, so the wider bits mkpath
    // may leave are removed once the folder exists.
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
}
} // namespace

TestHome::TestHome() { applyHome(m_dir.path()); }

QProcessEnvironment TestHome::environmentFor(const QString &home) {
    // Starting from the current environment keeps PATH and the like; insert replaces a variable
    // that is already set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}
