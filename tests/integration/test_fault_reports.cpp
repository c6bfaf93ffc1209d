// Fault reports as the service's fault log receives them, the failure pattern that every
// catch-all uses, and the texts a report and a sign-in carry: the application version, the
// report's time stamp and the device string.
#include "core/build_settings.h"
#include "core/desktop_toast.h"
#include "core/task_helpers.h"
#include "data/providers/app_holders.h"
#include "platform/device_info.h"
#include "services/exception_sending_service.h"
#include "services/request_pipeline.h"
#include "services/service_setup.h"
#include "support/run_task.h"
#include "support/stand_in_service.h"
#include "utils/app_info.h"
#include "utils/device_string.h"
#include "support/settings_change.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

class FaultReports : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        service = std::make_unique<StandInService>();
        ASSERT_TRUE(service->start()) << service->log().toStdString();
    }
    // The service ends here, after the last test, and not during the destruction of static objects
    // at program exit.
    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override {
        BuildSettings settings = BuildSettings::defaults();
        settings.restBaseUrl = service->restUrl().toString() + QStringLiteral("api");
        BuildSettings::install(settings);
        holders = std::make_unique<AppHolders>(false);
        ServiceSetup::install();
        Session::install(SessionAccess{.current = [this] { return holders->auth.authResponse; }});
        ASSERT_EQ(service->dev("POST", QStringLiteral("/dev/reset")).status, 200);
        DesktopToast::queue().clear();
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        Session::install({});
        holders.reset();
        BuildSettings::install(BuildSettings::defaults());
    }

    // The reports the service received once every request of the client has its answer.
    static Json received() {
        // Reports travel in the background, so asking while a request is still open could miss
        // one. The function is static so that lambdas without captures can call it inside a wait.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return RequestPipeline::requestsInFlight() == 0; }, 10000));
        const auto reply = service->dev("GET", QStringLiteral("/dev/exceptions"));
        EXPECT_EQ(reply.status, 200) << reply.describe();
        return reply.content();
    }

    static std::unique_ptr<StandInService> service;
    std::unique_ptr<AppHolders> holders;
};

std::unique_ptr<StandInService> FaultReports::service;

TEST_F(FaultReports, ReportCarriesWhoWhenWhereAndWhichVersion) {
    struct Case {
        const char *label;
        std::optional<qint64> userId; // of the signed-in user; nullopt: nobody signed in
        const char *user;
    };
    const Case cases[] = {{"signed in", 42, "42"},
                          {"nobody signed in", std::nullopt, "System User"}};
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        ASSERT_EQ(service->dev("POST", QStringLiteral("/dev/reset")).status, 200);
        auto &session = holders->auth.authResponse;
        session.reset();
        if (item.userId) session = ModelAuthResponse{ModelUserDetails{.id = *item.userId}, {}, {}};

        RVException fault;
        fault.methodName = QStringLiteral("getClips");
        fault.message = QStringLiteral("value under id: expected an integer");
        fault.details = QStringLiteral("GET /Clip/Select/List, HTTP 200");
        const APIDataResponse answer =
            runTask(ExceptionSendingService::sendOccuredException(fault));
        EXPECT_EQ(answer.status, QStringLiteral("Success"));

        const Json reports = received();
        ASSERT_EQ(reports.size(), 1u) << reports.dump();
        EXPECT_TRUE(reports[0]["inputs"].is_null());
        const Json &report = reports[0]["exception"];
        EXPECT_EQ(report["MethodName"], "getClips");
        EXPECT_EQ(report["Message"], "value under id: expected an integer");
        EXPECT_EQ(report["Details"], "GET /Clip/Select/List, HTTP 200");
        EXPECT_EQ(report["Platform"], "Desktop");
        EXPECT_EQ(report["User"], item.user);
        EXPECT_EQ(report["OS"], "Windows");
        EXPECT_EQ(report["Version"], "1.0.0");
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} : \\d{2}:\\d{2}:(AM|PM)$"))
                .match(QString::fromStdString(report["DateTime"].get<std::string>()))
                .hasMatch())
            << report.dump();
        EXPECT_TRUE(DesktopToast::queue().shownHistory().isEmpty());
    }
}

// Every catch-all ends in the same place: a report under the operation's name, then the default
// alert. Detached tasks that throw get there too.
TEST_F(FaultReports, FailurePatternReportsAndShowsSomethingWentWrong) {
    // The call returns no task to wait for, so received() does the waiting until the report has
    // its answer.
    Failure::handle(QStringLiteral("_submitForm"), QStringLiteral("the form vanished"));
    Json reports = received();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["exception"]["MethodName"], "_submitForm");
    EXPECT_EQ(reports[0]["exception"]["Message"], "the form vanished");
    EXPECT_EQ(DesktopToast::queue().shownHistory(),
              (QList<Toast>{{QStringLiteral("Something went wrong"), ToastKind::Error}}));

    ASSERT_EQ(service->dev("POST", QStringLiteral("/dev/reset")).status, 200);
    DesktopToast::queue().clear();
    QCoreApplication::processEvents();
    startDetached(
        []() -> QCoro::Task<> {
            // The co_return after the throw is never reached, but it makes the lambda a coroutine.
            // The exception therefore ends up in the task, where startDetached deals with it,
            // instead of leaving the call. The lambda captures nothing, so the task does not
            // depend on the closure, which is gone after this statement.
            throw std::runtime_error("lost in the background");
            co_return;
        }(),
        QStringLiteral("callVerifyAccessToken"));
    // The toast is awaited before the reports are read: until the detached task has failed there
    // may be no request in flight, and received() would return too early.
    ASSERT_TRUE(QTest::qWaitFor([] { return !DesktopToast::queue().shownHistory().isEmpty(); }));
    reports = received();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["exception"]["MethodName"], "callVerifyAccessToken");
    EXPECT_EQ(reports[0]["exception"]["Message"], "lost in the background");
}

// A burst of one fault (2,000 faulty real-time events) sends one report at once and one more
// with the count when the window closes; another fault is not held back by it.
TEST_F(FaultReports, ABurstOfOneFaultSendsOneReportAndACount) {
    changeSettings([](BuildSettings &settings) {
        settings.faultReportWindow = std::chrono::milliseconds(1500);
    });
    for (int i = 0; i < 2000; ++i)
        ExceptionSendingService::report(QStringLiteral("Cliplistener"),
                                        QStringLiteral("value under Id: expected an integer"),
                                        QStringLiteral("event %1").arg(i));
    ExceptionSendingService::report(QStringLiteral("Cliplistener"),
                                    QStringLiteral("value under Action: expected a text"));
    Json reports = received();
    ASSERT_EQ(reports.size(), 2u) << reports.dump();
    EXPECT_EQ(reports[0]["exception"]["Details"], "event 0");
    EXPECT_EQ(reports[1]["exception"]["Message"], "value under Action: expected a text");

    // The window closes: the count follows, once.
    ASSERT_TRUE(QTest::qWaitFor([] { return received().size() == 3u; }, 10000));
    reports = received();
    const Json &summary = reports[2]["exception"];
    EXPECT_EQ(summary["MethodName"], "Cliplistener");
    EXPECT_EQ(summary["Message"], "value under Id: expected an integer");
    const std::string details = summary["Details"].get<std::string>();
    EXPECT_EQ(details.rfind("1999 more reports of this fault", 0), 0u) << details;
    EXPECT_NE(details.find("event 1999"), std::string::npos) << details;

    // A later fault of the same kind opens a new window and is sent at once.
    ExceptionSendingService::report(QStringLiteral("Cliplistener"),
                                    QStringLiteral("value under Id: expected an integer"));
    ASSERT_TRUE(QTest::qWaitFor([] { return received().size() == 4u; }, 10000));
}

// A report that cannot be delivered is dropped without a word and without a report of its own.
TEST_F(FaultReports, UndeliverableReportIsLostQuietly) {
    const char *kinds[] = {"html500", "401", "malformed", "drop"};
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        // The fault is set for five requests though only one report is sent, so a retry or a
        // report about the failed report would meet it too.
        ASSERT_EQ(service
                      ->dev("POST", QStringLiteral("/dev/fault"),
                            Json{{"path", "/api/Exception/Insert"}, {"kind", kind}, {"count", 5}})
                      .status,
                  200);
        RVException fault;
        fault.methodName = QStringLiteral("signIn");
        // Whatever the kind of failure, the caller gets a default-constructed answer and no
        // exception.
        EXPECT_EQ(runTask(ExceptionSendingService::sendOccuredException(fault)), APIDataResponse{});
        EXPECT_TRUE(received().empty());
        // What is left of the five faults must go, or it would still be there for the next kind.
        ASSERT_EQ(service->dev("DELETE", QStringLiteral("/dev/faults")).status, 200);
    }
    EXPECT_TRUE(DesktopToast::queue().shownHistory().isEmpty());
    // A toast may still be waiting its turn, so an empty history alone would not prove that
    // nothing was said.
    EXPECT_TRUE(DesktopToast::queue().pending().isEmpty());
}

TEST(AppInfo, VersionIsTheProductVersionWithoutItsBuildSuffix) {
    const std::pair<const char *, const char *> cases[] = {{"2.3.1+7", "2.3.1"},
                                                           {"2.3.1", "2.3.1"},
                                                           {"", ""},
                                                           {"1.0.0+1", "1.0.0"},
                                                           {"3.0+a+b", "3.0"}};
    for (const auto &[product, expected] : cases) {
        BuildSettings settings = BuildSettings::defaults();
        settings.productVersion = QString::fromLatin1(product);
        BuildSettings::install(settings);
        EXPECT_EQ(Utils::getAppVersion(), QString::fromLatin1(expected)) << product;
    }
    BuildSettings::install(BuildSettings::defaults());
    EXPECT_EQ(Utils::getAppVersion(), QStringLiteral("1.0.0"));
}

TEST(AppInfo, ReportTimeUsesTheTwelveHourClock) {
    // The cases sit at the turns of the clock: 16:07 becomes 04:07 PM with a leading zero, 00:05
    // becomes 12:05 AM, and noon is 12:00 PM. Seconds are dropped, not rounded, so 11:59:59 stays
    // 11:59 AM.
    const std::pair<QDateTime, const char *> cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(16, 7)), "2024/03/05 : 04:07:PM"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 5)), "2024/12/31 : 12:05:AM"},
        {QDateTime(QDate(2025, 1, 9), QTime(12, 0)), "2025/01/09 : 12:00:PM"},
        {QDateTime(QDate(2025, 1, 9), QTime(11, 59, 59)), "2025/01/09 : 11:59:AM"},
    };
    // The marker is English whatever language the system speaks.
    const QLocale previous;
    // The default locale is process-wide, so the old one is copied beforehand and put back at the
    // end. The loop uses EXPECT, which lets a failed case still reach that last line.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto &[moment, expected] : cases)
        EXPECT_EQ(Utils::getDateTimeFormat(moment), QString::fromLatin1(expected));
    QLocale::setDefault(previous);
}

TEST(DeviceString, MachineIdThenSeparatorThenBase64OfTheUserName) {
    // The user name is encoded as UTF-8 before Base64: "Jörg" is five bytes, hence "SsO2cmc=" with
    // its padding kept. The separator is written even if one or both parts are empty, so the two
    // halves can still be told apart.
    const struct {
        DeviceInfo info;
        const char *expected;
    } cases[] = {
        {{QString(), QStringLiteral("abc")}, "/*~*/YWJj"},
        {{QStringLiteral("{A1B2-C3}"), QStringLiteral("Jörg")}, "{A1B2-C3}/*~*/SsO2cmc="},
        {{QStringLiteral("{A1B2-C3}"), QString()}, "{A1B2-C3}/*~*/"},
        {{QString(), QString()}, "/*~*/"},
    };
    for (const auto &item : cases)
        EXPECT_EQ(Utils::deviceStringOf(item.info), QString::fromUtf8(item.expected));
}

TEST(DeviceString, ThisMachineIsIdentifiedByItsMachineIdAndLoginName) {
    QFile machineId(QStringLiteral("/etc/machine-id"));
    // Systems without this file skip the test, since there is nothing to compare the machine id
    // with.
    if (!machineId.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no /etc/machine-id here";
    const DeviceInfo info = DeviceInfo::read();
    // The file's text is trimmed because it normally ends in a line break, which must not become
    // part of the id.
    EXPECT_EQ(info.machineId, QString::fromLatin1(machineId.readAll()).trimmed());
    EXPECT_FALSE(info.userName.isEmpty());
    EXPECT_EQ(Utils::getDeviceString(), Utils::deviceStringOf(info));
    // Both entry points have to give the same string, or one machine would appear as two devices.
    EXPECT_EQ(RootUtils::getDeviceString(), Utils::getDeviceString());
}

} // namespace
