// The Windows program's tests run on a virtual X display of their own (Xvfb picks a free display
// number): Wine draws the program's windows there and bridges the X clipboard to the Windows
// one, and this process copies, types and takes screenshots on the same display.
#include "support/test_home.h"

#include <QApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {
QProcess *startXvfb() {
    auto *server = new QProcess;
    // -displayfd 1: the server chooses a free display and writes its number to standard output.
    server->start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x800x24")});
    QByteArray number;
    while (server->waitForStarted(5000) && !number.contains('\n') &&
           server->waitForReadyRead(10000))
        number += server->readAllStandardOutput();
    if (!number.contains('\n')) {
        delete server;
        return nullptr;
    }
    qputenv("DISPLAY", ":" + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return server;
}
} // namespace

int main(int argc, char **argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    TestHome home;
    QProcess *xServer = listing ? nullptr : startXvfb();
    if (!listing && !xServer) {
        std::fprintf(stderr, "Xvfb could not start (apt-get install xvfb)\n");
        return 1;
    }
    if (listing) qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication application(argc, argv);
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
