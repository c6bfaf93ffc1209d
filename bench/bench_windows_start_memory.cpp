// The Windows program's start and resting footprint under Wine, beside the bare Qt window built
// the same way (the same Qt for Windows, compiler and flags, with its Qt DLLs and plug-ins beside
// it): the four figures of bench_start_memory, in a Wine prefix of the benchmark's own on the
// virtual X display. The program is signed in once through its account pages, as a user would;
// its stored session then serves the signed-in starts. Wine's own processes (its server, the
// desktop, the services) stay up between starts, as Windows' would, and count for neither side.
#include "bench_signed_in.h"
#include "start_watch.h"
#include "windows_app/wine_program.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int starts = 10;
constexpr int idleRuns = 3;
constexpr int idleSeconds = 10;
const QString program = QStringLiteral(RELAVO_WINDOWS_APP_DIR "/Relavo.exe");
const QString bare = QStringLiteral(RELAVO_WINDOWS_BARE_DIR "/bare_qt_start.exe");
const QString email = QStringLiteral("bench@relavo.test");
const QString password = QStringLiteral("Password123");

QString wineBinary() {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    return wine.isEmpty() ? QStringLiteral("/usr/lib/wine/wine64") : wine;
}

// Wine cleans up after a killed program while the next one starts; a trivial program run after
// each end waits for that, so that every start begins from a settled Wine.
void settle() {
    Wine::run({QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("exit")});
}

bench::Launch underWine(const QString &exe) {
    bench::Launch launch;
    launch.command = {wineBinary(), exe};
    launch.environment = Wine::environment();
    launch.end = [](QProcess &process) {
        process.kill();
        process.waitForFinished(5000);
        settle();
    };
    return launch;
}

int xdotool(const QStringList &arguments, QString *output = nullptr) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30000)) return -1;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitCode();
}

// The registry values and database file of a session, gone: the next start is signed out.
void forgetSession() {
    Wine::run({QStringLiteral("reg"), QStringLiteral("delete"),
               QStringLiteral("HKCU\\Software\\Relavo"), QStringLiteral("/f")});
    Wine::run({QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("del"),
               QStringLiteral("%USERPROFILE%\\Documents\\rv_database.db")});
}

// Signs in through the account pages, as a user would, and waits for the stored session.
bool signIn() {
    WineProgram first(program);
    if (!first.waitForOutput(QStringLiteral("showing the account pages"))) return false;
    QString window;
    (void)QTest::qWaitFor(
        [&] {
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^Relavo$")},
                    &window);
            window = window.split(u'\n', Qt::SkipEmptyParts).value(0);
            return !window.isEmpty();
        },
        30000);
    if (window.isEmpty()) return false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), email});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), password});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const bool stored =
        first.waitForOutput(QStringLiteral("main frame painted")) &&
        QTest::qWaitFor(
            [] {
                return !Wine::registryValue(QStringLiteral("HKCU\\Software\\Relavo\\Relavo"),
                                            QStringLiteral("accessToken"))
                            .isEmpty();
            },
            30000);
    return stored; // the program ends with `first`; Wine's server stays
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    bench::MapWatch maps;
    QString why;
    if (!maps.works())
        why = QStringLiteral("no X display");
    else if (!QFileInfo::exists(program) || !QFileInfo::exists(bare))
        why = QStringLiteral("no Windows program (make windows builds it)");
    else if (!Wine::ensurePrefix(&why))
        why = QStringLiteral("Wine cannot start: ") + why.left(200);
    if (!why.isEmpty()) {
        std::printf("Windows start and memory: skipped, %s\n", qPrintable(why));
        return 0;
    }
    QTemporaryDir serviceData;
    QProcess service;
    if (!bench::startService(service, serviceData.path()) ||
        !bench::serviceCall("POST", QStringLiteral("/dev/seed"),
                            {{"email", email.toStdString()},
                             {"password", password.toStdString()},
                             {"device", false}})
             .is_object()) {
        std::printf("Windows start and memory: skipped, the service could not start\n");
        return 0;
    }
    // Wine's server stays up between the starts, and its services come up once, before anything
    // is measured.
    QProcess server;
    server.setProcessEnvironment(Wine::environment());
    server.setProgram(QFileInfo(wineBinary()).path() + QStringLiteral("/wineserver"));
    server.setArguments({QStringLiteral("-p")});
    server.startDetached();
    settle();

    bench::Figures bareFigures, ourFigures;
    forgetSession();
    for (int i = 0; i < idleRuns; ++i) {
        bareFigures.idle.push_back(bench::idleFootprint(underWine(bare), idleSeconds));
        ourFigures.idleSignedOut.push_back(bench::idleFootprint(underWine(program), idleSeconds));
    }
    if (!signIn()) {
        std::printf("Windows start and memory: skipped, the sign-in did not go through\n");
        return 0;
    }
    for (int i = 0; i < starts; ++i) {
        const bench::StartTimes floor = bench::timeStart(maps, underWine(bare), "painted", 60000);
        const bench::StartTimes start =
            bench::timeStart(maps, underWine(program), "main frame painted", 60000);
        if (floor.mapped <= 0 || start.mapped <= 0) continue;
        bareFigures.addStart(floor);
        ourFigures.addStart(start);
    }
    for (int i = 0; i < idleRuns; ++i)
        ourFigures.idle.push_back(bench::idleFootprint(underWine(program), idleSeconds));
    Wine::killAll();
    service.kill();
    service.waitForFinished(5000);

    std::printf("Windows program under Wine: start (stored session, medians of %zu) and idle "
                "footprint (after %d s, medians of %d)\n",
                ourFigures.mapped.size(), idleSeconds, idleRuns);
    bench::printAgainst("a bare Qt window with a line of text, built the same way", ourFigures,
                        bareFigures);
    return 0;
}
