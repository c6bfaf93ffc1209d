// The Windows program as a user runs it: the cross-built folder (and then the installer) under
// Wine on a virtual X display, against the stand-in service on the ports its build settings
// name. The steps build on each other (a sign-in, then a start with the stored session, ...), so
// this file runs as one program, in order.
#include "services/encryption_service.h"
#include "support/realtime_probe.h"
#include "support/stand_in_service.h"
#include "windows_app/wine_program.h"
#include "x11/x11_display.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Json = nlohmann::ordered_json;

namespace {
const QString appFolder = QStringLiteral(RELAVO_WINDOWS_APP_DIR);
const QString program = appFolder + QStringLiteral("/Relavo.exe");
const QString email = QStringLiteral("win@relavo.test");
const QString password = QStringLiteral("Password123");
const QString preferencesKey = QStringLiteral("HKCU\\Software\\Relavo\\Relavo");
const QString runKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// Another program of this display (xdotool, xclip, the clipboard owner), run to its end.
int runTool(const QString &tool, const QStringList &arguments, QString *output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    if (output) *output = QString::fromUtf8(process.readAll());
    return process.exitCode();
}

// The program's window on the X display, once it is shown.
QString findWindow() {
    QString id;
    QTest::qWaitFor(
        [&] {
            QString output;
            if (runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QStringLiteral("^Relavo$")},
                        &output) != 0)
                return false;
            id = output.split(u'\n', Qt::SkipEmptyParts).value(0);
            return !id.isEmpty();
        },
        60000);
    return id;
}

// Types into the program's window as a user would.
void typeInto(const QString &window, const QStringList &steps) {
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    for (const QString &step : steps) {
        if (step.startsWith(QStringLiteral("key:")))
            runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), step.mid(4)});
        else
            runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                QStringLiteral("30"), step});
    }
}

// The program's window on the X display: Wine draws its frame inside it (a caption above, thin
// borders around), so the client area of `clientWidth` x `clientHeight` sits centred at the
// bottom. Points are in the client area's own pixels.
QRect clientArea(const QString &window, int clientWidth = 770, int clientHeight = 550) {
    QString output;
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &output);
    QMap<QString, int> geometry;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts))
        geometry[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
    const int border = (geometry["WIDTH"] - clientWidth) / 2;
    return {geometry["X"] + border, geometry["Y"] + geometry["HEIGHT"] - clientHeight - border,
            clientWidth, clientHeight};
}

void clickAt(const QString &window, int x, int y) {
    const QRect client = clientArea(window);
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(client.x() + x),
             QString::number(client.y() + y), QStringLiteral("click"), QStringLiteral("1")});
}

void screenshot(const QString &name) {
    const QString dir = QStringLiteral(RELAVO_BIN_DIR "/../screenshots");
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + u'/' + name);
}

// Waits until the program's window holds still after a click: two grabs in a row alike.
bool settle(const QString &window) {
    QImage last;
    return QTest::qWaitFor(
        [&] {
            const QRect client = clientArea(window);
            const QImage now =
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, client.x(), client.y(), client.width(), client.height())
                    .toImage();
            const bool still = now == last;
            last = now;
            return still;
        },
        10000);
}

// Waits until the main frame is on the screen: its first page of clips was asked for, and the
// navigation rail shows its entries (not one plain colour, as under the splash) and holds still.
bool waitForMainFrame(WineProgram &program, const QString &window) {
    if (!program.waitForOutput(QStringLiteral("getClips GET /Clip/Select/List"))) return false;
    QImage last;
    return QTest::qWaitFor(
        [&] {
            const QRect client = clientArea(window);
            const QImage rail = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, client.x(), client.y(), 60, client.height())
                                    .toImage();
            const bool plain = rail.isNull() || rail.pixel(5, 5) == rail.pixel(30, 200);
            const bool still = rail == last;
            last = rail;
            return !plain && still;
        },
        60000);
}

// Another program holding the X clipboard, as an editor or a password manager would.
class ClipboardOwner {
  public:
    explicit ClipboardOwner(const QStringList &arguments) {
        m_process.start(QStringLiteral(CLIPBOARD_OWNER_PATH), arguments);
        QTest::qWaitFor([&] { return m_process.readAllStandardOutput().contains("owning"); },
                        10000);
    }
    ~ClipboardOwner() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
    }

  private:
    QProcess m_process;
};

class WindowsProgram : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        QString why;
        if (!X11Display::skipReason().isEmpty()) {
            setUpProblem = X11Display::skipReason().toStdString();
            return;
        }
        if (!QFileInfo::exists(program)) {
            setUpProblem =
                "no Windows program in " + appFolder.toStdString() + ": make windows builds it";
            return;
        }
        if (!Wine::ensurePrefix(&why)) {
            setUpProblem = why.toStdString();
            return;
        }
        StandInServiceOptions options;
        options.restPort = 6525;
        options.socketPort = 1233;
        options.pingIntervalMs = 2000;
        options.pingTimeoutMs = 2000;
        service = new StandInService(options);
        if (!service->start()) {
            setUpProblem = "the stand-in service did not start: " + service->log().toStdString();
            return;
        }
        const auto seeded = service->dev("POST", QStringLiteral("/dev/seed"),
                                         {{"email", email.toStdString()},
                                          {"password", password.toStdString()},
                                          {"device", false}});
        if (seeded.status != 200) {
            setUpProblem = "the account could not be seeded: " + seeded.describe();
            return;
        }
        userId = seeded.content()["user"]["id"].get<qint64>();
        // The user's phone, which adds clips while the Windows program watches.
        phone = RealtimeProbe::OtherDevice::signIn(*service, email, password);
        if (!phone) setUpProblem = "the phone could not sign in";
    }
    static void TearDownTestSuite() {
        Wine::killAll();
        delete service;
        service = nullptr;
    }
    void SetUp() override {
        if (!setUpProblem.empty()) FAIL() << setUpProblem;
    }
    void TearDown() override {
        if (HasFailure() && current) {
            std::cerr << "program output:\n" << current->output().toStdString() << "\n";
            screenshot(
                QStringLiteral("windows_failure_") +
                QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                QStringLiteral(".png"));
        }
    }

    // Starts the program of the folder (or the installed one) and waits for its window.
    QString startProgram(const QString &exe = program) {
        current = std::make_unique<WineProgram>(exe);
        return findWindow();
    }
    static void endProgram() {
        Wine::killAll();
        current.reset();
    }

    static Json storedClips() {
        return service->dev("GET", QStringLiteral("/dev/clips?email=") + email).content();
    }
    static int clipsWithText(const QString &text) {
        int count = 0;
        for (const auto &clip : storedClips())
            if (clip.value("content", Json()).is_string() &&
                QString::fromStdString(clip["content"].get<std::string>()) == text)
                ++count;
        return count;
    }
    static int registersFrames() { return RealtimeProbe::registerFrames(*service, userId); }

    static inline StandInService *service = nullptr;
    static inline std::string setUpProblem;
    static inline std::optional<RealtimeProbe::OtherDevice> phone;
    static inline qint64 userId = 0;
    static inline std::unique_ptr<WineProgram> current;
};

TEST_F(WindowsProgram, FirstStartShowsTheAccountPagesAndSignsInThroughThem) {
    const QString window = startProgram();
    ASSERT_FALSE(window.isEmpty()) << "no window";
    ASSERT_TRUE(current->waitForOutput(QStringLiteral("showing the account pages")));
    screenshot(QStringLiteral("windows_sign_in.png"));

    typeInto(window, {email, QStringLiteral("key:Tab"), password, QStringLiteral("key:Return")});
    // Signed in: the channel registers the user, and the session is in the registry.
    EXPECT_TRUE(QTest::qWaitFor([] { return registersFrames() > 0; }, 60000))
        << current->output().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        // The access token is the last value a sign-in writes.
        [] {
            return !Wine::registryValue(preferencesKey, QStringLiteral("accessToken")).isEmpty();
        },
        30000));
    // Encrypted by Windows' own AES, readable by any other implementation with the same key.
    EXPECT_EQ(
        EncryptionService::decrypt(Wine::registryValue(preferencesKey, QStringLiteral("email"))),
        email);
    endProgram();
}

TEST_F(WindowsProgram, AStoredSessionShowsTheMainFrame) {
    const QString window = startProgram();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(current->waitForOutput(QStringLiteral("stored session: restored")))
        << current->output().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return registersFrames() > 1; }, 60000));
    EXPECT_TRUE(waitForMainFrame(*current, window));
    screenshot(QStringLiteral("windows_main_frame_light.png"));
}

// Points of the 770 x 550 window the program opens with, in its own pixels.
namespace At {
const QPoint settings(29, 265);
const QPoint generalEntry(135, 178);
const QPoint lightMode(405, 214);
const QPoint darkMode(578, 214);
const QPoint autoCopy(383, 365);
const QPoint autoStart(383, 395);
const QPoint logoutEntry(135, 422);
const QPoint confirmSignOut(543, 295);
} // namespace At

void click(const QString &window, QPoint point) {
    clickAt(window, point.x(), point.y());
}

// The mean brightness (0-255) of the program's client area as it is on the screen now.
int windowBrightness(const QString &window) {
    const QRect client = clientArea(window);
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, client.x(), client.y(), client.width(), client.height())
                            .toImage();
    qint64 sum = 0;
    int count = 0;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7, ++count)
            sum += qGray(shot.pixel(x, y));
    return count ? int(sum / count) : 0;
}

TEST_F(WindowsProgram, SettingsAutoCopyAutoStartAndDarkModeActAndStay) {
    ASSERT_TRUE(current && current->isRunning());
    const QString window = findWindow();
    click(window, At::settings);
    settle(window);
    click(window, At::generalEntry);
    settle(window);
    screenshot(QStringLiteral("windows_settings_light.png"));

    click(window, At::autoCopy);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return Wine::registryValue(preferencesKey, QStringLiteral("isAutoCopy")) == "1"; },
        30000));

    click(window, At::autoStart);
    const auto runEntry = [] { return Wine::registryValue(runKey, QStringLiteral("Relavo")); };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return runEntry().contains(QStringLiteral("Relavo.exe")); }, 30000))
        << current->output().toStdString();
    click(window, At::autoStart);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runEntry().isEmpty(); }, 30000));

    const int light = windowBrightness(window);
    click(window, At::darkMode);
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowBrightness(window) < light - 60; }, 10000))
        << "light " << light << ", now " << windowBrightness(window);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return Wine::registryValue(preferencesKey, QStringLiteral("isDarkMode")) == "1"; },
        30000));
    settle(window);
    screenshot(QStringLiteral("windows_settings_dark.png"));

    endProgram();
    const QString restarted = startProgram();
    ASSERT_TRUE(current->waitForOutput(QStringLiteral("stored session: restored")));
    EXPECT_TRUE(waitForMainFrame(*current, restarted));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowBrightness(restarted) < light - 60; }, 30000))
        << "light " << light << ", now " << windowBrightness(restarted);
    screenshot(QStringLiteral("windows_main_frame_dark.png"));
}

TEST_F(WindowsProgram, AnXCopyIsUploadedOnceAndMarkedCopiesAreNot) {
    ASSERT_TRUE(current && current->isRunning());
    {
        ClipboardOwner owner({QStringLiteral("copied on X under Wine")});
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return clipsWithText(QStringLiteral("copied on X under Wine")) > 0; }, 30000))
            << current->output().toStdString();
    }
    // Marked copies: a password manager's on Linux, the Windows marks as Windows programs set
    // them. Each is followed by a plain copy; once that one arrives, the marked one would have.
    const QStringList marks{QStringLiteral("x-kde-passwordManagerHint=secret"),
                            QStringLiteral("ExcludeClipboardContentFromMonitorProcessing=1")};
    for (int i = 0; i < marks.size(); ++i) {
        const QString secret = QStringLiteral("secret %1").arg(i);
        const QString plain = QStringLiteral("plain after secret %1").arg(i);
        {
            // Owned until the program has read the copy and its mark: Wine asks the X owner
            // only when the program reads.
            const QString refused =
                QStringLiteral("copy marked by its program as not to be recorded");
            const qsizetype before = current->output().count(refused);
            ClipboardOwner owner({secret, marks[i]});
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return current->output().count(refused) > before; }, 30000))
                << marks[i].toStdString();
        }
        {
            ClipboardOwner owner({plain});
            ASSERT_TRUE(QTest::qWaitFor([&] { return clipsWithText(plain) > 0; }, 30000))
                << marks[i].toStdString();
        }
        EXPECT_EQ(clipsWithText(secret), 0) << marks[i].toStdString();
    }
    EXPECT_EQ(clipsWithText(QStringLiteral("copied on X under Wine")), 1);
}

TEST_F(WindowsProgram, AClipFromAnotherDeviceShowsAsATile) {
    ASSERT_TRUE(current && current->isRunning());
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const auto inserted =
        phone->insertClip(*service, userId, email, QStringLiteral("sent from the phone"));
    ASSERT_EQ(inserted.status, 200) << inserted.describe();
    const qint64 id = inserted.content()["id"].get<qint64>();
    EXPECT_TRUE(current->waitForOutput(QStringLiteral("Cliplistener event: Add clip %1").arg(id)))
        << current->output().toStdString();
    // The new tile is painted when the screen changes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage() != before; },
        10000));
    screenshot(QStringLiteral("windows_main_frame_tile.png"));
}

TEST_F(WindowsProgram, ASecondStartBringsTheRunningWindowForwardAndEnds) {
    ASSERT_TRUE(current && current->isRunning());
    WineProgram second(program, {QStringLiteral("--from-second-start")});
    EXPECT_EQ(second.waitForExit(60000), 0) << second.output().toStdString();
    EXPECT_TRUE(current->waitForOutput(QStringLiteral("--from-second-start")))
        << current->output().toStdString();
    EXPECT_TRUE(current->isRunning());
}
TEST_F(WindowsProgram, SignOutEndsOnTheSignInPageWithTheChannelClosed) {
    ASSERT_TRUE(current && current->isRunning());
    const QString window = findWindow();
    const auto openChannels = [] {
        return service->dev("GET", QStringLiteral("/dev/sockets/count?userId=%1").arg(userId))
            .content()
            .value("open", -1);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return openChannels() == 1; }, 30000));
    click(window, At::settings);
    settle(window);
    click(window, At::logoutEntry);
    settle(window);
    click(window, At::confirmSignOut);
    EXPECT_TRUE(current->waitForOutput(QStringLiteral("signed out")))
        << current->output().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return openChannels() == 0; }, 30000));
    EXPECT_TRUE(current->waitForOutput(QStringLiteral("showing the account pages")));
    screenshot(QStringLiteral("windows_signed_out.png"));
}

// A Windows folder of the current user (e.g. LOCALAPPDATA) as a path of this system.
QString userFolder(const QString &variable) {
    QString output;
    Wine::run(
        {QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo %%1%").arg(variable)},
        60000, &output);
    return Wine::unixPath(output.trimmed());
}

TEST_F(WindowsProgram, TheInstallerInstallsStartsAndUninstallsLeavingNothing) {
    endProgram();
    const QString installer = QStringLiteral(RELAVO_WINDOWS_INSTALLER);
    ASSERT_TRUE(QFileInfo::exists(installer)) << "make windows-installer builds it";
    const QString folder =
        userFolder(QStringLiteral("LOCALAPPDATA")) + QStringLiteral("/Programs/Relavo");
    const QString shortcut = userFolder(QStringLiteral("APPDATA")) +
                             QStringLiteral("/Microsoft/Windows/Start Menu/Programs/Relavo.lnk");

    ASSERT_EQ(Wine::run({installer, QStringLiteral("/S")}, 300000), 0);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Relavo.exe")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/data/app.dll")));
    EXPECT_TRUE(QFileInfo::exists(shortcut));
    const QString uninstallKey =
        QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Relavo");
    EXPECT_FALSE(Wine::registryValue(uninstallKey, QStringLiteral("UninstallString")).isEmpty());

    // The installed program starts (signed out by now, it shows the account pages).
    {
        WineProgram installed(folder + QStringLiteral("/Relavo.exe"));
        EXPECT_TRUE(installed.waitForOutput(QStringLiteral("showing the account pages")))
            << installed.output().toStdString();
        Wine::killAll();
    }

    // Start at login, as the setting leaves it, goes with the program.
    ASSERT_EQ(Wine::run({QStringLiteral("reg"), QStringLiteral("add"), runKey, QStringLiteral("/v"),
                         QStringLiteral("Relavo"), QStringLiteral("/d"),
                         QStringLiteral("\"C:\\Relavo.exe\""), QStringLiteral("/f")}),
              0);
    ASSERT_EQ(Wine::run({folder + QStringLiteral("/Uninstall.exe"), QStringLiteral("/S")}, 300000),
              0);
    // The uninstaller runs from a copy of itself that goes on after this call returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(folder); }, 60000))
        << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(shortcut));
    EXPECT_TRUE(Wine::registryValue(runKey, QStringLiteral("Relavo")).isEmpty());
    EXPECT_TRUE(Wine::registryValue(uninstallKey, QStringLiteral("UninstallString")).isEmpty());
}
// What the folder ships is enough: every DLL that its programs and libraries import is in it or
// comes with Windows (here: Wine's system folder, and the API sets Windows resolves by name).
TEST_F(WindowsProgram, EveryImportedDllShipsWithTheProgramOrComesWithWindows) {
    const QString system = Wine::prefix() + QStringLiteral("/drive_c/windows/system32/");
    QStringList missing;
    QDirIterator files(appFolder, {QStringLiteral("*.dll"), QStringLiteral("*.exe")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList appImports;
    while (files.hasNext()) {
        const QString file = files.next();
        QString output;
        ASSERT_EQ(runTool(QStringLiteral("x86_64-w64-mingw32-objdump"),
                          {QStringLiteral("-p"), file}, &output),
                  0);
        static const QRegularExpression dllName(QStringLiteral(R"(DLL Name: (\S+))"));
        for (auto match = dllName.globalMatch(output); match.hasNext();) {
            const QString name = match.next().captured(1);
            if (file.endsWith(QStringLiteral("/app.dll"))) appImports << name;
            // api-ms-win-* and ext-ms-win-* name API sets, which Windows' loader resolves itself.
            const bool apiSet =
                name.startsWith(QStringLiteral("api-ms-win-"), Qt::CaseInsensitive) ||
                name.startsWith(QStringLiteral("ext-ms-win-"), Qt::CaseInsensitive);
            if (!apiSet && !QFileInfo::exists(appFolder + QStringLiteral("/data/") + name) &&
                !QFileInfo::exists(system + name.toLower()))
                missing << QFileInfo(file).fileName() + QStringLiteral(" -> ") + name;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    for (const char *qt : {"Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "Qt6Network.dll"})
        EXPECT_TRUE(appImports.contains(QString::fromLatin1(qt))) << qt;
}
} // namespace
