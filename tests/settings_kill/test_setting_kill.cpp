// A setting switched off stays off when the program is killed right after the switch.
#include "support/test_home.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

TEST(SettingKillTest, AutoCopySwitchedOffStaysOffAfterAKill) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        // A fresh home for each attempt, so the value one attempt leaves on disk cannot answer for
        // the next.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QProcessEnvironment environment = TestHome::environmentFor(home.path());

        QProcess switcher;
        switcher.setProcessEnvironment(environment);
        // Without arguments the switcher takes its writing path; the reader below runs the same
        // binary with "read", which prints the stored value and exits.
        switcher.start(QStringLiteral(SETTING_SWITCHER_PATH), {});
        ASSERT_TRUE(switcher.waitForStarted(10000));
        QByteArray said;
        // The word may arrive in pieces, so output is gathered until it is whole or a wait fails.
        while (!said.contains("switched") && switcher.waitForReadyRead(10000))
            said += switcher.readAllStandardOutput();
        ASSERT_TRUE(said.contains("switched")) << switcher.readAllStandardError().toStdString();
        // At once: well within 50 ms of the switch.
        ::kill(pid_t(switcher.processId()), SIGKILL);
        // The killed process must be gone before the reader opens the same stores.
        ASSERT_TRUE(switcher.waitForFinished(10000));

        QProcess reader;
        reader.setProcessEnvironment(environment);
        reader.start(QStringLiteral(SETTING_SWITCHER_PATH), {QStringLiteral("read")});
        ASSERT_TRUE(reader.waitForFinished(10000));
        // A reader that crashes prints nothing, and an empty answer fails here just as "1" does.
        EXPECT_EQ(reader.readAllStandardOutput().trimmed(), QByteArray("0"))
            << reader.readAllStandardError().toStdString();
    }
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
