#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// The Windows program under Wine, in a prefix of its own inside the build folder, on the X
// display this process runs on (Wine's X11 driver bridges the X clipboard to the Windows one).
namespace Wine {
// The prefix, made once (wineboot); false with the reason when Wine cannot start here.
bool ensurePrefix(QString *why);
QString prefix();
QProcessEnvironment environment();
// A Windows path of the prefix as a path of this system, e.g. the installed program's folder.
QString unixPath(const QString &windowsPath);
// Runs a Windows command to its end (reg, the installer, ...); its exit code, or -1 when it did
// not end before the deadline. The output goes to `output` when given.
int run(const QStringList &command, int timeoutMs = 60000, QString *output = nullptr);
// A value of the current user's registry, or an empty text when it is not there.
QString registryValue(const QString &key, const QString &name);
// Ends every Windows process of the prefix at once, as a crash or a kill would.
void killAll();
} // namespace Wine

// One run of a Windows program, its output (the diagnostics) collected.
class WineProgram {
  public:
    explicit WineProgram(const QString &exe, const QStringList &arguments = {});
    ~WineProgram();

    QString output();
    bool waitForOutput(const QString &text, int timeoutMs = 60000);
    // Its exit code, or -1 while it runs past the deadline.
    int waitForExit(int timeoutMs = 60000);
    bool isRunning() const { return m_process->state() != QProcess::NotRunning; }

  private:
    std::unique_ptr<QProcess> m_process;
    QString m_output;
};
