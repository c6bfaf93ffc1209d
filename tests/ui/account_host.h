#pragma once

// A main window as the composition root builds it, with the real session checker, splash screen,
// account pager and main frame, talking to a fresh stand-in service.
#include "core/build_settings.h"
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "data/providers/app_holders.h"
#include "entry/app_root.h"
#include "entry/auth_checker.h"
#include "screens/home/screen_navigation.h"
#include "entry/splash_screen.h"
#include "flows/user_session.h"
#include "screens/auth/swipeable_page_view.h"
#include "services/session_store.h"
#include "services/local_database_services.h"
#include "support/stand_in_service.h"
#include "utils/device_string.h"
#include "widgets/page_strip.h"

#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using Json = nlohmann::ordered_json;

inline QString qs(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

class AccountHost {
  public:
    // `splashDelayMs`: how long the root's splash screens wait before the pager.
    bool start(int splashDelayMs = 30) {
        if (!service.start()) return false;
        BuildSettings settings = BuildSettings::defaults();
        settings.restBaseUrl = service.restUrl().toString() + QStringLiteral("api");
        settings.socketUrl = service.socketUrl().toString();
        BuildSettings::install(settings);
        LocalDatabaseServices::initDatabase();
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        // The program's end is recorded, not carried out.
        root = std::make_unique<AppRoot>(window.get(), false, splashDelayMs,
                                         [this](ProcessExit::Mode mode, int status) {
                                             exits.push_back({mode, status});
                                         });
        navigator = root->navigator();
        DesktopToast::queue().clear();
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    ~AccountHost() {
        window.reset();
        root.reset();
    }

    // Seeds an account through the service. `thisPc` links it to this PC's device string.
    Json seed(Json body, bool thisPc) {
        if (thisPc)
            body["device"] = Json{{"deviceId", Utils::getDeviceString().toStdString()},
                                  {"deviceName", nullptr},
                                  {"os", "Windows"},
                                  {"platform", "Desktop"},
                                  {"relavoVersion", "4.0.1"}};
        const auto reply = service.dev("POST", "/dev/seed", body);
        EXPECT_EQ(reply.status, 200) << reply.describe();
        return reply.content();
    }

    // Stores the seeded session in both stores, as an earlier sign-in on this PC would have.
    void storeSession(const Json &seeded) {
        SessionStore::store(
            ModelAuthResponse::fromJson(Json{{"user", seeded["user"]},
                                             {"plan", seeded["plan"]},
                                             {"accessToken", seeded["accessToken"]}}));
    }

    // The last code mailed to the address for the mode.
    QString mailedCode(const QString &email, int mode) {
        const auto reply =
            service.dev("GET", QStringLiteral("/dev/mail?email=%1&mode=%2")
                                   .arg(QString::fromUtf8(QUrl::toPercentEncoding(email)))
                                   .arg(mode));
        EXPECT_EQ(reply.status, 200) << reply.describe();
        return qs(reply.content()["code"]);
    }

    // Starts the application's root: a fresh session checker as the first route, and the tray.
    AuthChecker *startChecker() {
        root->start();
        root->startTray();
        return root->checker();
    }

    SwipeablePageView *waitForPager(int timeoutMs = 10000) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return qobject_cast<SwipeablePageView *>(navigator->top()) != nullptr; },
            timeoutMs))
            << "no account pager";
        return qobject_cast<SwipeablePageView *>(navigator->top());
    }

    // The pager has settled on `index`, and that page exists.
    template <typename Page> Page *waitForPage(int index, int timeoutMs = 10000) {
        SwipeablePageView *pager = SwipeablePageView::current();
        const bool settled = QTest::qWaitFor(
            [&] {
                return pager && pager->currentPage() == index && !pager->strip()->isMoving() &&
                       qobject_cast<Page *>(pager->page(index));
            },
            timeoutMs);
        EXPECT_TRUE(settled) << "pager not on page " << index << " but "
                             << (pager ? pager->currentPage() : -1);
        return pager ? qobject_cast<Page *>(pager->page(index)) : nullptr;
    }

    // The signed-in user's session the root holds (begun here when the test needs it first).
    UserSession &session() const { return root->beginSession(); }

    // The main frame the top-most session checker shows, once it shows one; null if it shows
    // none in time.
    QWidget *waitForMainFrame(int timeoutMs = 10000) {
        QWidget *frame = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                auto *checker = qobject_cast<AuthChecker *>(navigator->top());
                frame = checker ? checker->mainFrame() : nullptr;
                return frame != nullptr;
            },
            timeoutMs);
        return shown ? frame : nullptr;
    }

    // Every toast shown or waiting, oldest first.
    static QStringList toasts() {
        QStringList texts;
        DesktopToast &queue = DesktopToast::queue();
        for (const Toast &toast : queue.shownHistory())
            texts << toast.message;
        for (const Toast &toast : queue.pending())
            texts << toast.message;
        return texts;
    }

    static bool waitForToast(const QString &text, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return toasts().contains(text); }, timeoutMs);
    }

    // How many /api requests reached the service under this path.
    int requestCount(const QString &path) {
        const auto reply = service.dev("GET", QStringLiteral("/dev/requests?path=") + path);
        const Json content = reply.content();
        return content.is_array() ? int(content.size()) : -1;
    }

    StandInService service;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AppRoot> root;
    // How the root was asked to end the program, in order.
    std::vector<std::pair<ProcessExit::Mode, int>> exits;
    Navigator *navigator = nullptr;
};
