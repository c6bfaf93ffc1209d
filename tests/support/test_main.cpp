// Every test process runs with a fresh temporary home (Documents, preferences, autostart
// entries), offscreen, so tests never touch the developer's files or each other's.
#include "support/test_home.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestHome home;
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Relavo"));
    QApplication::setApplicationName(QStringLiteral("Relavo"));
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
