// The X clipboard tests (and the Windows program's) run on a virtual X display of their own (Xvfb
// picks a free display number), so that the clipboard is the real X one, shared with other
// processes. Without Xvfb the tests run offscreen and skip themselves.
#include "support/test_home.h"
#include "x11/x11_display.h"

#include <QApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

namespace {
QProcess *xServer = nullptr;
QString xSkipReason = QStringLiteral("not started");

bool startXvfb() {
    xServer = new QProcess;
    // -displayfd 1: the server chooses a free display and writes its number to standard output.
    xServer->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1024x768x24")});
    if (!xServer->waitForStarted(5000)) {
        xSkipReason = QStringLiteral("Xvfb is not installed (apt-get install xvfb)");
        return false;
    }
    QByteArray number;
    while (!number.contains('\n') && xServer->waitForReadyRead(10000))
        number += xServer->readAllStandardOutput();
    if (!number.contains('\n')) {
        xSkipReason = QStringLiteral("Xvfb did not report a display number");
        return false;
    }
    qputenv("DISPLAY", ":" + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    xSkipReason.clear();
    return true;
}
} // namespace

QString X11Display::skipReason() {
    return xSkipReason;
}

int main(int argc, char **argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    TestHome home;
    if (listing || !startXvfb()) qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication application(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Relavo"));
        QApplication::setApplicationName(QStringLiteral("Relavo"));
        QApplication::setQuitOnLastWindowClosed(false);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (xServer) {
        xServer->terminate();
        if (!xServer->waitForFinished(5000)) xServer->kill();
        delete xServer;
    }
    return result;
}
