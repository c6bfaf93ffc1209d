#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Stores a signed-in session (user 7, "kept@example.test") in this process's home, in both
// stores, as a sign-in leaves it: the program started on the same home finds it.
void storeSessionForTheProgram();

// The real program (bin/Relavo) started in a given home, offscreen, with its output collected.
class RelavoProcess {
  public:
    RelavoProcess(const QString &home, const QStringList &arguments = {});
    ~RelavoProcess();

    QProcess &process() { return *m_process; }
    // Output so far (standard output and error merged).
    QString output();
    // Waits until the output contains the text or the deadline passes.
    bool waitForOutput(const QString &text, int timeoutMs = 10000);
    // Waits for the process to end; returns its exit code, or -1 when it is still running.
    int waitForExit(int timeoutMs = 10000);

    static QString programPath();

  private:
    std::unique_ptr<QProcess> m_process;
    QString m_output;
};
