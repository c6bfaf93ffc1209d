/*
 * Starts the built program as a child process, gathers its merged output in one growing string and
 * reports how it ended. Both wait helpers go through output(), so text read during one wait still
 * counts in the next. The session writer at the end works in the calling process, so it has to run
 * before the program is started on that home.
 */
#include "support/relavo_process.h"

#include "support/test_home.h"

#include "data/providers/auth_provider.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"

#include <QDeadlineTimer>
#include <QTest>

QString RelavoProcess::programPath() {
    return QStringLiteral(RELAVO_BIN_DIR "/Relavo");
}

RelavoProcess::RelavoProcess(const QString &home, const QStringList &arguments)
    : m_process(std::make_unique<QProcess>()) {
    m_process->setProcessEnvironment(TestHome::environmentFor(home));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(programPath(), arguments);
}

RelavoProcess::~RelavoProcess() {
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString RelavoProcess::output() {
    m_output += QString::fromUtf8(m_process->readAll());
    return m_output;
}

bool RelavoProcess::waitForOutput(const QString &text, int timeoutMs) {
    return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
}

int RelavoProcess::waitForExit(int timeoutMs) {
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
        return -1;
    output();
    // A crash gives -1 as well, because the exit code has a meaning only after a normal exit.
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

void storeSessionForTheProgram() {
    LocalDatabaseServices::initDatabase();
    AuthProvider writer;
    ModelUserDetails user;
    user.id = 7;
    user.email = QStringLiteral("kept@example.test");
    writer.saveAuhResponseLocally(ModelAuthResponse{user, ModelPlanDetails{}, QStringLiteral("t")});
    PreferenceStore::flush();
}
