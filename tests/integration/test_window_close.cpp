// The window's close button while the main frame exists: hide with background running on,
// end the program with it off.
#include "flows/user_session.h"
#include "core/navigator.h"
#include "core/process_exit.h"
#include "platform/clipboard_watcher.h"
#include "platform/window_manager.h"
#include "flows/clip_capture.h"
#include "screens/home/screen_navigation.h"
#include "services/preference_store.h"
#include "services/socket_service.h"
#include "support/signed_in_client.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

namespace {
class WindowCloseTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(client.start()) << client.service().log().toStdString(); }
    void TearDown() override {
        delete frame.data();
        delete navigator.data();
    }

    void showFrame(bool background) {
        PreferenceStore::set(QStringLiteral("isBackground"),
                             background ? QStringLiteral("1") : QStringLiteral("0"));
        PreferenceStore::set(QStringLiteral("isAutoCopy"), QStringLiteral("1"));
        WindowManager &windows = WindowManager::instance();
        windows.ensureInitialized();
        QWidget *window = windows.window();
        if (!window->layout()) new QVBoxLayout(window);
        // The window's routes, as the root builds them; the end of the program the frame asks
        // them for is recorded, not carried out.
        navigator = new Navigator(window);
        window->layout()->addWidget(navigator);
        QObject::connect(navigator, &Navigator::exitRequested, navigator,
                         [this](ProcessExit::Mode mode, int status) {
                             exits.push_back({mode, status});
                         });
        frame = new ScreenNavigation(client.session());
        navigator->push(frame);
        windows.setSize(QSize(800, 500));
        windows.show();
        // The channel of the session, as the composition root opens it with the main frame.
        client.session().channel().connectSocket();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto *socket = client.session().channel().socket();
            return socket && socket->isConnected();
        }));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return windows.isPreventClose() && frame->capture().autoCopyOn; }));
    }

    bool uploaded(const QString &) {
        for (const Json &request : client.requests())
            if (request.value("path", "") == "/api/Clip/Insert") return true;
        return false;
    }

    SignedInClient client;
    QPointer<Navigator> navigator;
    QPointer<ScreenNavigation> frame;
    std::vector<std::pair<ProcessExit::Mode, int>> exits;
};
} // namespace

TEST_F(WindowCloseTest, WithBackgroundRunningOnClosingHidesAndCaptureGoesOn) {
    showFrame(true);
    WindowManager &windows = WindowManager::instance();
    windows.window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.isVisible(); }));
    EXPECT_TRUE(exits.empty());
    ASSERT_TRUE(frame);

    QGuiApplication::clipboard()->setText(QStringLiteral("copied while the window is hidden"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploaded({}); }, 10000));
    EXPECT_TRUE(exits.empty());

    // The tray's "Show" (or a click on the icon) brings the same frame back.
    windows.show();
    EXPECT_TRUE(windows.isVisible());
    EXPECT_TRUE(frame);
}

TEST_F(WindowCloseTest, WithBackgroundRunningOffClosingEndsTheProgram) {
    showFrame(false);
    WindowManager &windows = WindowManager::instance();
    windows.window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.empty(); }));
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].first, ProcessExit::Mode::Orderly);
    EXPECT_EQ(exits[0].second, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.window() == nullptr; }));
}
