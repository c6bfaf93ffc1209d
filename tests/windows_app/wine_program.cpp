/*
 * Runs Windows commands and programs under Wine and reports their exit codes and output. Child
 * processes here share the environment built by environment(), which ties them to one prefix on
 * disk, so ensurePrefix() should succeed before anything else is run. Short commands go through
 * run(), which blocks until the command ends or its deadline passes; unixPath() and
 * registryValue() build on it. WineProgram instead starts a process and returns at once, gathering
 * its output whenever a caller asks or waits.
 */
#include "windows_app/wine_program.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {
// Falls back to a fixed path when wine is not on PATH. The wineserver calls take their folder from
// this result, so both binaries come from the same place.
QString wineBinary() {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    return wine.isEmpty() ? QStringLiteral("/usr/lib/wine/wine64") : wine;
}
} // namespace

QString Wine::prefix() {
    return QStringLiteral(RELAVO_WINE_APP_PREFIX);
}

QProcessEnvironment Wine::environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix());
    // Wine links the Windows user's Documents and Desktop to the home's folders: a home of its
    // own keeps what the program writes inside the build folder.
    environment.insert(QStringLiteral("HOME"), prefix() + QStringLiteral("-home"));
    environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko installers, no menu entries on this desktop.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                       QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    // The program's own diagnostics, the debug lines included, on its standard error.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("relavo.*.debug=true"));
    // The test's main sets this to xcb for its own process; a Windows Qt program inheriting it
    // would look for a platform plugin that Windows does not have.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

bool Wine::ensurePrefix(QString *why) {
    const QString ready = prefix() + QStringLiteral("/.relavo-ready");
    if (QFileInfo::exists(ready)) return true;
    // No marker means an earlier attempt did not finish, so a half-made prefix is thrown away
    // rather than repaired.
    QDir(prefix()).removeRecursively();
    QDir().mkpath(prefix() + QStringLiteral("-home"));
    QString output;
    int status = run({QStringLiteral("wineboot"), QStringLiteral("--init")}, 300000, &output);
    // The virtual display has no window manager: Wine draws the title bars itself, as Windows
    // would, with the program's icon.
    if (status == 0)
        status = run({QStringLiteral("reg"), QStringLiteral("add"),
                      QStringLiteral("HKCU\\Software\\Wine\\X11 Driver"), QStringLiteral("/v"),
                      QStringLiteral("Decorated"), QStringLiteral("/d"), QStringLiteral("N"),
                      QStringLiteral("/f")},
                     60000, &output);
    // The registry reaches the disk when the server ends.
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start(QFileInfo(wineBinary()).path() + QStringLiteral("/wineserver"),
                 {QStringLiteral("-w")});
    server.waitForFinished(60000);
    // A zero exit status is not enough: the registry file must be on disk too. It is looked for
    // only after the wait above, since the server writes it late.
    if (status != 0 || !QFileInfo::exists(prefix() + QStringLiteral("/system.reg"))) {
        *why = QStringLiteral("wineboot failed: ") + output.right(2000);
        return false;
    }
    // Written last, because its mere existence makes later calls skip the whole setup.
    QFile(ready).open(QIODevice::WriteOnly);
    return true;
}

QString Wine::unixPath(const QString &windowsPath) {
    QString output;
    run({QStringLiteral("winepath"), QStringLiteral("-u"), windowsPath}, 60000, &output);
    return output.trimmed();
}

// Standard error is merged into the output. A command that cannot start or that crashes gives -1
// as well.
int Wine::run(const QStringList &command, int timeoutMs, QString *output) {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(wineBinary(), command);
    const bool ended = process.waitForFinished(timeoutMs);
    // Read before the kill below, so a command that overruns still leaves the caller what it
    // printed so far.
    if (output) *output = QString::fromUtf8(process.readAll());
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Parses the text of "reg query": a line "    Decorated    REG_SZ    N" yields "N". The pattern
// expects a name without spaces, and trimming drops the carriage return of Windows line ends. A
// missing value and an empty one look alike to the caller.
QString Wine::registryValue(const QString &key, const QString &name) {
    QString output;
    if (run({QStringLiteral("reg"), QStringLiteral("query"), key, QStringLiteral("/v"), name},
            60000, &output) != 0)
        return {};
    // "    name    REG_SZ    value"
    static const QRegularExpression line(QStringLiteral(R"(^\s*\S+\s+REG_\w+\s+(.*)$)"),
                                         QRegularExpression::MultilineOption);
    const auto match = line.match(output);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

void Wine::killAll() {
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start(QFileInfo(wineBinary()).path() + QStringLiteral("/wineserver"),
                 {QStringLiteral("-k")});
    server.waitForFinished(30000);
}

WineProgram::WineProgram(const QString &exe, const QStringList &arguments)
    : m_process(std::make_unique<QProcess>()) {
    m_process->setProcessEnvironment(Wine::environment());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(wineBinary(), QStringList{exe} + arguments);
}

WineProgram::~WineProgram() {
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

// Reading drains the process's buffer, so the text is accumulated and each call returns everything
// since the start.
QString WineProgram::output() {
    m_output += QString::fromUtf8(m_process->readAll());
    return m_output;
}

// Searches the whole accumulated output, so text printed before the call, or arriving in pieces,
// is still found.
bool WineProgram::waitForOutput(const QString &text, int timeoutMs) {
    return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
}

// The state is checked first because waitForFinished() returns false for a process that has
// already ended, which would pass for a timeout.
int WineProgram::waitForExit(int timeoutMs) {
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
        return -1;
    // Collects what was printed last, before the exit.
    output();
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}
