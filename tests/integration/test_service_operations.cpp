// Every REST operation against the stand-in service, under every kind of answer the service can
// give: what went out, what the user saw, what the caller got back and whether a fault report
// reached the service. Plus the pipeline's own rules: query encoding, the delayed sign-out, the
// transfer time-out, and that no secret ever reaches a diagnostic line or a fault report.
#include "core/build_settings.h"
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "data/providers/app_holders.h"
#include "flows/session_refusals.h"
#include "platform/connectivity.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/encryption_service.h"
#include "services/exception_sending_service.h"
#include "services/local_database_services.h"
#include "services/preference_store.h"
#include "services/request_pipeline.h"
#include "services/session_store.h"
#include "services/service_setup.h"
#include "services/update_service.h"
#include "support/run_task.h"
#include "support/stand_in_service.h"
#include "utils/app_info.h"
#include "utils/device_string.h"
#include "support/settings_change.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

// The toast checks compare whole texts, so these constants must match the product's wording
// character for character. A changed word in the product shows up here as a failed comparison of
// the toast list, not as a crash.
const QString somethingWentWrong = QStringLiteral("Something went wrong");
const QString unauthorized = QStringLiteral("Unauthorized. Please Sign in again!");
const QString signOutWarning = QStringLiteral(
    "The application will sign out in 5 seconds, so please make sure to copy your entered data!");
// This message and the three limit texts after it are plain C strings because a row keeps them in
// a pointer that may be null. They stand for refusals the operation hands back without a toast,
// since the caller shows them itself.
const char *const deviceLimit =
    "Can't Create a New Device, Your Device Count Has Already At the Limit. Please Delete an "
    "Existing Device or Upgrade Your Plan";
const char *const alreadyRegistered =
    "User Already Registered, Please SignIn Using Email and Password";
const char *const lockedSpace =
    "Please Note That Clip Limit of your Plan has reached as Your All Clip Space has taken by "
    "Locked Clips. Please Unlock or Delete Unnecessary Locked Clips to Free up Space for New "
    "Clips.Or You may consider Upgrading your Plan.";
const char *const favouriteLimit = "Favorite Clip Count Limit of Your Plan has reached. Please "
                                   "Upgrade Your Relavo Plan for More Favorite Clips";

// Its percent-encoded form is "ann.lee%40relavo.test". The fault report check searches for the
// literal start "ann.lee%40", so a different address here needs a matching change there, or that
// check would pass without testing anything.
const QString email = QStringLiteral("ann.lee@relavo.test");
const QString password = QStringLiteral("Password123");
const QString newPassword = QStringLiteral("NewPassword456");
const QString name = QStringLiteral("Ann Lee");

// Throws when the value is not a JSON string, null included. A field that may be null has to be
// tested first, as the check of the returned status does.
QString text(const Json &value) {
    return QString::fromStdString(value.get<std::string>());
}

// What the test knows about the seeded account, and what a row prepared for its call.
struct Seeded {
    qint64 userId = 0;
    QString accessToken;
    qint64 plainClipId = 0;
    qint64 lockedClipId = 0;
    // Filled by a row's prepare step through mailedCode(); it stays empty for rows that need no
    // code.
    QString code;
    Json device;
};

// Global because the functions in a row are plain function pointers and cannot capture the
// fixture. reset() replaces the whole value, so a row's call, query and body functions must run
// after the reset and preparation of their own case and before the next reset.
Seeded seeded;

// Brings an operation's result to the one return type all rows share. The JSON kind tells the test
// what came back: an object here, a boolean from boolean(), null from nothing(). The task is taken
// by value, so it lives in this coroutine's frame while the coroutine is suspended.
QCoro::Task<Json> envelope(QCoro::Task<APIDataResponse> task) {
    const APIDataResponse response = co_await std::move(task);
    co_return response.toJson();
}
QCoro::Task<Json> boolean(QCoro::Task<bool> task) {
    co_return Json(co_await std::move(task));
}
// The null result makes the test skip the checks of the returned value, as such an operation has
// nothing to compare. Its effect is checked through the toasts, the requests and the session
// instead.
QCoro::Task<Json> nothing(QCoro::Task<> task) {
    co_await std::move(task);
    co_return Json();
}

// Without a user name the field goes out as null, which is what sign-in does; sign-up passes one.
// signInBody() lists the same platform, system and device values as the expected body, so the two
// must change together.
ModelAuthRequest authRequest(const QString &address, const std::optional<QString> &userName) {
    ModelAuthRequest request;
    request.user.email = address;
    request.user.password = password;
    request.user.name = userName;
    request.device.platform = QStringLiteral("Desktop");
    request.device.os = QStringLiteral("Windows");
    request.device.deviceId = Utils::getDeviceString();
    request.device.relavoVersion = Utils::getAppVersion();
    return request;
}

// Used both to make the call and to state the body expected at the service, so the two cannot
// drift apart. No id means a clip still to be created; an edit passes the id of a seeded clip. It
// reads the seeded user id, so it must run after reset().
ModelClipDetails newClip(std::optional<qint64> id, const QString &content) {
    ModelClipDetails clip;
    clip.id = id;
    clip.userId = seeded.userId;
    clip.userEmail = email;
    clip.deviceId = Utils::getDeviceString();
    clip.contentType = QStringLiteral("text");
    clip.content = content;
    clip.deviceOS = QStringLiteral("Windows");
    clip.isEncrypted = false;
    clip.isFavourite = false;
    return clip;
}

// Which headers the request must carry. Anonymous and UpdateCheck expect the client token, the
// other two the session token. All but Anonymous also expect the device string, and
// SessionWithPassword adds the password header.
enum class Headers { Anonymous, Session, SessionWithPassword, UpdateCheck };
// What a 401 must lead to. Splash pushes the splash but keeps the local session, SignOut ends the
// session without a splash, and SignOutAndSplash does both. DelayedSignOut shows the warning and
// starts the timer with the session still in place. AlertOnly shows its text and changes nothing
// else, and Silent shows nothing.
enum class Reaction { Splash, SignOut, SignOutAndSplash, DelayedSignOut, AlertOnly, Silent };
// What happens when the connectivity check says no. NoInternet and Silent send nothing and differ
// only in the toast. NotChecked sends regardless, and since the service is in fact reachable in
// this test, such an operation is expected to succeed.
enum class Offline { NoInternet, Silent, NotChecked };
// Message shows the service's text, Nothing leaves the toast list empty, and Fixed shows the row's
// own failText whatever the service wrote. In each case the caller still gets the "Fail" status
// and message back if the operation returns an envelope.
enum class FailShows { Message, Nothing, Fixed };

class ServiceOperations;

// One operation with what the product promises about it.
struct Row {
    // Rows are filled by position, so a field added or moved here shifts every entry in rows().
    // The name must equal the MethodName the product puts in a fault report, because the test
    // compares the two; it may repeat when one method serves two requests.
    const char *name;
    const char *method;
    const char *path; // below /api
    Headers headers;
    Offline offline;
    // A 200 "Fail": the service's message, nothing, or a fixed text of the operation.
    FailShows failShows;
    // Read just for FailShows::Fixed; the other rows leave it empty.
    QString failText;
    // A "Fail" message the operation leaves to its caller.
    const char *unshown;
    Reaction reaction;
    // Used for Splash, DelayedSignOut and AlertOnly. For SignOut and SignOutAndSplash the test
    // expects the general "Unauthorized" text and ignores this field.
    QString reactionText;
    // Other statuses: the envelope's message is shown (else nothing is read or shown).
    bool otherShown;
    // A green toast on success.
    QString successToast;
    // A changed password ends the session although the call succeeded, so the stored token must be
    // gone afterwards as well.
    bool successSignsOut;
    // Whether a signed-in session exists for the call.
    bool signedIn;
    // Makes what the call needs (codes, device records, an update offer).
    void (*prepare)(ServiceOperations &);
    QCoro::Task<Json> (*call)();
    // The query text as the service must see it (token already replaced by the service's log).
    QString (*query)();
    // The body as the service must see it (passwords replaced), null for none.
    Json (*body)();
    // Extra checks of a success.
    void (*afterSuccess)(const Json &returned);
};

// The answers each row is put through. Success and NoConnection arm no fault in the service; the
// latter works by overriding the connectivity check. A new value needs a name, a way to arm it and
// an expectation, each in its own switch.
enum class Outcome {
    Success,
    FailShown,
    FailUnshown,
    Unauthorized,
    Envelope500,
    Html500,
    Malformed,
    WrongTypes,
    TooDeep,
    Dropped,
    NoConnection,
};

// The switch has no default, so a compiler can warn when a new outcome lacks a name. The return
// after it covers a value outside the enumeration.
const char *outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Success:
        return "success";
    case Outcome::FailShown:
        return "200 Fail with a shown message";
    case Outcome::FailUnshown:
        return "200 Fail with a message the caller shows";
    case Outcome::Unauthorized:
        return "401";
    case Outcome::Envelope500:
        return "500 with an envelope";
    case Outcome::Html500:
        return "500 with HTML";
    case Outcome::Malformed:
        return "malformed body";
    case Outcome::WrongTypes:
        return "wrong JSON types";
    case Outcome::TooDeep:
        return "100,000 nested arrays";
    case Outcome::Dropped:
        return "connection dropped";
    case Outcome::NoConnection:
        return "no connection";
    }
    return "?";
}

// Holds one running service per test suite and a new client for each test. Rows and tests drive
// the product through its normal entry points, then ask the service, over its /dev paths, what
// arrived. Session, refusals and navigator are wired together in SetUp(), so a refused request
// takes effect on real objects whose state can be read back.
class ServiceOperations : public testing::Test {
  public:
    // Runs once for each suite, so the plain tests and the parameterised ones each start a service
    // of their own. The settings must point at the running service before any operation is called,
    // which is why they are installed only after start() has succeeded.
    static void SetUpTestSuite() {
        service = std::make_unique<StandInService>();
        ASSERT_TRUE(service->start()) << service->log().toStdString();
        BuildSettings settings = BuildSettings::defaults();
        // The service address has to end with a slash, because "api" is appended as it stands. The
        // row paths begin with a slash and follow directly, giving for example /api/Clip/Insert.
        settings.restBaseUrl = service->restUrl().toString() + QStringLiteral("api");
        BuildSettings::install(settings);
        LocalDatabaseServices::initDatabase();
    }
    static void TearDownTestSuite() { service.reset(); }

    // The order matters: the session functions refer to the auth holder, and the refusal callback
    // uses the navigator, so both objects must exist first. reset() comes last because it stops
    // the timer of the refusals object and fills the holder.
    void SetUp() override {
        ASSERT_TRUE(service->isRunning());
        holders = std::make_unique<AppHolders>(false);
        navigator = std::make_unique<Navigator>();
        ServiceSetup::install();
        // The session as the composition root hands it over, with a named placeholder for the
        // splash that a refused session shows.
        AuthProvider &auth = holders->auth;
        // The functions keep a reference to the auth holder, not a copy, so they see each later
        // change of the session. TearDown() must therefore uninstall them before the holders are
        // destroyed.
        Session::install(SessionAccess{
            .current = [&auth] { return auth.authResponse; },
            .storedAccessToken = [&auth] { return auth.checkUserAccessToken(); },
            .signOut =
                [&auth](SignOutCause cause) {
                    // The stored session goes first, then the one in memory. The tests check both,
                    // since a token left in the store would outlive the sign-out.
                    SessionStore::remove();
                    auth.endSession(cause);
                },
        });
        refusals = std::make_unique<SessionRefusals>([this] {
            auto *splash = new QLabel(QStringLiteral("splash"));
            splash->setObjectName(QStringLiteral("splash"));
            navigator->push(splash);
        });
        reset();
    }

    // Takes things down against the order of their dependencies: the session functions and
    // refusals go before the navigator and holders they use. Waiting for open requests comes in
    // between, so that no answer arrives after those objects are gone.
    void TearDown() override {
        Session::install({});
        refusals.reset();
        // Undoes the 300 ms limit of the time-out test. Doing it here covers a test that left
        // early through a failed ASSERT, and keeps the short limit out of the tests that follow.
        changeSettings(
            [](BuildSettings &settings) { settings.requestTimeout = std::chrono::seconds(30); });
        RequestPipeline::setConnectivityCheck({});
        settle();
        navigator.reset();
        holders.reset();
    }

    // A fresh service with one seeded account signed in on this PC, and a clean client.
    void reset() {
        // The connectivity override and the pending sign-out timer are cleared before waiting, so
        // neither can disturb the new session. Open requests must finish before the service is
        // reset, or a late one would land in the fresh request log and break the counts.
        RequestPipeline::setConnectivityCheck({});
        refusals->delayedSignOut().stop();
        settle();
        ASSERT_EQ(service->dev("POST", QStringLiteral("/dev/reset")).status, 200);
        // The seeded device is this PC, so the account has exactly one linked device. The two
        // clips, one plain and one locked, give the sizes checked later: two clips in the list and
        // a clip count of 2.
        const auto reply = service->dev(
            "POST", QStringLiteral("/dev/seed"),
            Json{{"email", email.toStdString()},
                 {"password", password.toStdString()},
                 {"name", name.toStdString()},
                 {"device", {{"deviceId", Utils::getDeviceString().toStdString()}}},
                 {"clips", Json::array({Json("first clip"), Json{{"content", "the hidden text"},
                                                                 {"isEncrypted", true},
                                                                 {"title", "bank"}}})}});
        // A failed ASSERT leaves just this method, not the test that called it. A caller that
        // cannot go on without the seeded account has to look at HasFatalFailure() afterwards, as
        // the loop over the outcomes does.
        ASSERT_EQ(reply.status, 200) << reply.describe();
        const Json content = reply.content();
        seeded = Seeded{};
        seeded.userId = content["user"]["id"].get<qint64>();
        seeded.accessToken = text(content["accessToken"]);
        // The ids are read in the order in which the clips were sent: index 0 is the plain clip,
        // index 1 the locked one. Swapping the clips in the seed request would swap these two.
        seeded.plainClipId = content["clipIds"][0].get<qint64>();
        seeded.lockedClipId = content["clipIds"][1].get<qint64>();

        // Old values are removed before the new account is saved further down. The other way round
        // would wipe the token just stored and leave a session that exists only in memory.
        PreferenceStore::removeAll();
        LocalDatabaseServices::deleteAuthValue();
        AuthProvider &auth = holders->auth;
        auth.authResponse =
            ModelAuthResponse::fromJson(Json{{"user", content["user"]},
                                             {"plan", content["plan"]},
                                             {"accessToken", content["accessToken"]}});
        auth.isAuthenticated = true;
        auth.saveAuthDataInLocally(auth.authResponse->user, auth.authResponse->plan);

        // Empties the request log and the toast history, so that the next case can compare
        // complete lists rather than differences.
        ASSERT_EQ(service->dev("DELETE", QStringLiteral("/dev/requests")).status, 200);
        DesktopToast::queue().clear();
        // Let the alert guard of the previous case clear.
        QCoreApplication::processEvents();
    }

    // Clears memory, preferences and database directly instead of going through endSession(), so
    // the test begins signed out without any effect of a real sign-out in the toast list. All
    // three places must be cleared, because operations differ in where they look for the session.
    void signOutLocally() {
        AuthProvider &auth = holders->auth;
        auth.authResponse.reset();
        auth.isAuthenticated = false;
        PreferenceStore::removeAll();
        LocalDatabaseServices::deleteAuthValue();
    }

    // Waits until every request the client started (fault reports too) has its answer.
    static void settle() {
        // The wait keeps the event loop running, which the answers need in order to be delivered.
        // After 10 seconds it records a failure and goes on, so a stuck request does not hang the
        // run.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return RequestPipeline::requestsInFlight() == 0; }, 10000));
    }

    // Calls the service's API directly, the way a second client would.
    StandInService::Reply api(const QByteArray &method, const QString &pathAndQuery) {
        // The path must already contain a query, because the token is appended with "&token=".
        // These calls are logged by the service like those of the client, so a test that counts
        // requests has to empty the log after using this method.
        const BuildSettings &settings = BuildSettings::current();
        return service->request(method,
                                QStringLiteral("/api") + pathAndQuery + QStringLiteral("&token=") +
                                    settings.serviceAccessToken,
                                nullptr, {{"CustomToken", settings.clientToken.toUtf8()}});
    }

    // A code the service mails for the account (0 verify, 1 reset, 2 delete).
    QString mailedCode(int mode) {
        // The order of the two arg() calls matters. The encoded address puts "%40" into the text,
        // which QString also reads as a place marker. The second call fills the lowest marker
        // left, and 2 is below 40, so the mode still lands on %2.
        const auto sent = api("PUT", QStringLiteral("/Auth/Verification/Resend?email=%1&mode=%2")
                                         .arg(QString::fromLatin1(QUrl::toPercentEncoding(email)))
                                         .arg(mode));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a method that returns one. The same holds for the other helpers here that return
        // something.
        EXPECT_EQ(sent.status, 200) << sent.describe();
        const auto mail =
            service->dev("GET", QStringLiteral("/dev/mail?email=%1&mode=%2")
                                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(email)))
                                    .arg(mode));
        EXPECT_EQ(mail.status, 200) << mail.describe();
        return text(mail.content()["code"]);
    }

    // Adds the row's path and method to the fault description, so the fault is aimed at the
    // operation under test and not at the fault report that may follow it. It must be called after
    // the row's preparation, or the preparation's own requests could use the fault up.
    void arm(const Row &row, const Json &kind) {
        Json fault = kind;
        fault["path"] = std::string("/api") + row.path;
        fault["method"] = row.method;
        const auto armed = service->dev("POST", QStringLiteral("/dev/fault"), fault);
        ASSERT_EQ(armed.status, 200) << armed.describe();
    }

    // The requests of the operation itself (fault reports have their own path).
    Json requestsTo(const char *path) {
        const auto reply = service->dev(
            "GET", QStringLiteral("/dev/requests?path=/api%1").arg(QString::fromLatin1(path)));
        EXPECT_EQ(reply.status, 200) << reply.describe();
        return reply.content();
    }

    Json faultReports() {
        const auto reply = service->dev("GET", QStringLiteral("/dev/exceptions"));
        EXPECT_EQ(reply.status, 200) << reply.describe();
        return reply.content();
    }

    // Every toast posted so far, shown or waiting, in order.
    static QList<Toast> posted() {
        // The history comes before the waiting toasts, so the result is in posting order. Repeated
        // toasts are kept, which lets a test notice one shown twice.
        return DesktopToast::queue().shownHistory() + DesktopToast::queue().pending();
    }

    bool splashShown() const {
        // The depth is tested first so that top() is not asked on an empty navigator, and its
        // result may still be null.
        return navigator->depth() > 0 && navigator->top() &&
               navigator->top()->objectName() == QStringLiteral("splash");
    }

    // Static because the suite shares it and because the row functions, which have no fixture
    // object, reach it through the class name.
    static std::unique_ptr<StandInService> service;
    std::unique_ptr<AppHolders> holders;
    std::unique_ptr<Navigator> navigator;
    // Declared last and so destroyed first. Its callback pushes onto the navigator, which must not
    // go before it.
    std::unique_ptr<SessionRefusals> refusals;
};

std::unique_ptr<StandInService> ServiceOperations::service;

QString encoded(const QString &value) {
    // The encoded text is plain ASCII, so reading it as Latin-1 loses nothing. Letters, digits and
    // "-._~" stay as they are, everything else becomes UTF-8 bytes in hexadecimal: "Ann & Lée #2"
    // gives "Ann%20%26%20L%C3%A9e%20%232".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Ordered JSON objects compare equal only if their keys come in the same order, so this list fixes
// the order of the fields in the request too. A field added to the model has to be added here at
// the same position.
Json signInBody(const QString &address, const std::optional<QString> &userName) {
    // As the service logs it: the password replaced, every absent field null.
    return Json{{"device",
                 {{"id", nullptr},
                  {"userId", nullptr},
                  {"platform", "Desktop"},
                  {"os", "Windows"},
                  {"deviceId", Utils::getDeviceString().toStdString()},
                  {"deviceName", nullptr},
                  {"relavoVersion", "1.0.0"},
                  {"status", nullptr},
                  {"fireBaseToken", nullptr},
                  {"accessToken", nullptr},
                  {"createdDate", nullptr},
                  {"updatedDate", nullptr},
                  {"lastActiveDate", nullptr}}},
                {"user",
                 {{"id", nullptr},
                  {"name", userName ? Json(userName->toStdString()) : Json()},
                  {"email", address.toStdString()},
                  {"password", "<redacted>"},
                  {"status", nullptr},
                  {"isVerified", nullptr},
                  {"stripeCustomerId", nullptr},
                  {"planId", nullptr},
                  {"planRegisterDate", nullptr},
                  {"planExpireDate", nullptr},
                  {"createdDate", nullptr},
                  {"updatedDate", nullptr}}}};
}

// Expects a request whose body is logged as null. That differs from a row with a null body
// function, for which the body is not compared at all, and from Json(""), which expects an empty
// string as the body.
Json noBody() {
    return Json();
}
QString noQuery() {
    return QString();
}
void noPreparation(ServiceOperations &) {}
void noExtraCheck(const Json &) {}

// Holds a blank, "&", "#" and a letter outside ASCII. Sent unencoded, the "&" would split the
// query and the "#" would cut it off, so the name arrives whole only if the operation encodes it.
const QString renamed = QStringLiteral("Ann & Lée #2");

std::vector<Row> rows() {
    // The list is built before the first test runs, when nothing has been seeded and every id is
    // still 0. Values from the seeded account must therefore be read inside the lambdas, which run
    // during the test; written directly into a row they would be frozen at 0 or empty.
    return {
        {"signIn",
         "POST",
         "/Auth/SignIn",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         deviceLimit,
         Reaction::Splash,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::signIn(authRequest(email, {}))); },
         [] { return QStringLiteral("token=<redacted>"); },
         [] { return signInBody(email, std::nullopt); },
         [](const Json &returned) {
             // The service issues a fresh token at each sign-in, so the check asks for a token,
             // not for a particular one.
             EXPECT_FALSE(returned["content"]["accessToken"].get<std::string>().empty());
         }},
        {"signUp",
         "POST",
         "/Auth/SignUp",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         alreadyRegistered,
         Reaction::Splash,
         somethingWentWrong,
         true,
         {},
         false,
         false,
         noPreparation,
         [] {
             // Uses an address that the seed does not contain. The service is emptied before each
             // outcome, so the account created by the success case does not get in the way of a
             // later one.
             return envelope(
                 APIService::signUp(authRequest(QStringLiteral("new@relavo.test"), name)));
         },
         [] { return QStringLiteral("token=<redacted>"); },
         [] { return signInBody(QStringLiteral("new@relavo.test"), name); },
         noExtraCheck},
        {"resendVerificationCode",
         "PUT",
         "/Auth/Verification/Resend",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         alreadyRegistered,
         Reaction::Splash,
         unauthorized,
         true,
         QStringLiteral("Verification code was sent successfully!"),
         false,
         false,
         noPreparation,
         [] { return envelope(APIService::resendVerificationCode(email, 1)); },
         [] { return QStringLiteral("token=<redacted>&email=%1&mode=1").arg(encoded(email)); },
         noBody,
         noExtraCheck},
        {"verifyEmail",
         "GET",
         "/Auth/Verification/Confirm",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::Splash,
         unauthorized,
         true,
         {},
         false,
         false,
         [](ServiceOperations &test) { seeded.code = test.mailedCode(1); },
         [] { return envelope(APIService::verifyEmail(email, seeded.code)); },
         [] {
             // Both values are filled in by a single arg() call. The "%40" that the address brings
             // in is therefore not taken for a marker when the code is inserted.
             return QStringLiteral("token=<redacted>&email=%1&code=%2")
                 .arg(encoded(email), seeded.code);
         },
         noBody,
         noExtraCheck},
        {"resetPassword",
         "PUT",
         "/Auth/Reset/Password",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::AlertOnly,
         QStringLiteral("Unauthorized!"),
         true,
         {},
         false,
         false,
         [](ServiceOperations &test) { seeded.code = test.mailedCode(1); },
         [] {
             // The code comes from the preparation, which has the service mail one and reads it
             // back. The old password is left unset, and the expected body accordingly shows it as
             // null.
             ChangePasswordRequest request;
             request.userEmail = email;
             request.email = email;
             request.newPassword = newPassword;
             request.verificationCode = seeded.code;
             return envelope(APIService::resetPassword(request));
         },
         [] { return QStringLiteral("token=<redacted>"); },
         [] {
             return Json{{"userEmail", email.toStdString()},
                         {"email", email.toStdString()},
                         {"oldPassword", nullptr},
                         {"newPassword", "<redacted>"},
                         {"verificationCode", seeded.code.toStdString()}};
         },
         noExtraCheck},
        {"verifyAccessToken",
         "GET",
         "/Auth/Verification",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Nothing,
         {},
         nullptr,
         Reaction::SignOut,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::verifyAccessToken()); },
         noQuery,
         noBody,
         noExtraCheck},
        {"updatePassword", "PUT", "/Auth/Update/Password", Headers::Session, Offline::NotChecked,
         FailShows::Fixed,
         QStringLiteral(
             "Provided Credentials doesn't Match. Please Recheck your Inputs and Try Again"),
         nullptr, Reaction::Splash, unauthorized, false, QStringLiteral("Password Updated"), true,
         true, noPreparation,
         [] { return boolean(AuthService().updatePassword(password, newPassword)); }, noQuery,
         [] {
             // The log replaces both passwords, so this proves that the two fields were sent, not
             // which values they held.
             return Json{{"userEmail", email.toStdString()},
                         {"oldPassword", "<redacted>"},
                         {"newPassword", "<redacted>"}};
         },
         noExtraCheck},
        {"sendVerificationRequestToGetUpdatedName",
         "GET",
         "/Auth/Verification",
         Headers::Session,
         Offline::NotChecked,
         FailShows::Nothing,
         {},
         nullptr,
         Reaction::Splash,
         unauthorized,
         false,
         {},
         false,
         true,
         [](ServiceOperations &) { PreferenceStore::set(QStringLiteral("name"), QString()); },
         [] { return nothing(AuthService().sendVerificationRequestToGetUpdatedName()); },
         noQuery,
         noBody,
         [](const Json &) {
             // The preparation overwrote the stored name with empty text, so a match here can only
             // come from the service's answer. Without that step the name saved by reset() would
             // satisfy the check even if the operation did nothing. The stored value is encrypted,
             // hence the decryption before comparing.
             EXPECT_EQ(EncryptionService::decrypt(
                           PreferenceStore::get(QStringLiteral("name")).value_or(QString())),
                       name);
         }},
        {"updateUser", "PUT", "/User/Update", Headers::Session, Offline::NotChecked,
         FailShows::Fixed, somethingWentWrong, nullptr, Reaction::SignOutAndSplash, unauthorized,
         false, QStringLiteral("User name updated successfully"), false, true, noPreparation,
         [] { return nothing(AuthService().updateUser(renamed)); },
         [] { return QStringLiteral("name=") + encoded(renamed); }, noBody,
         [](const Json &) {
             // The operation returns nothing, so the new name is read from the service's own
             // record. That also shows that the encoded query was decoded back to the same
             // characters.
             const auto account = ServiceOperations::service->dev(
                 "GET", QStringLiteral("/dev/account?email=") + encoded(email));
             EXPECT_EQ(text(account.content()["user"]["name"]), renamed);
         }},
        {"deleteUser",
         "DELETE",
         "/Auth/Delete",
         Headers::Session,
         Offline::NotChecked,
         FailShows::Message,
         {},
         nullptr,
         Reaction::SignOut,
         unauthorized,
         true,
         {},
         false,
         true,
         [](ServiceOperations &test) { seeded.code = test.mailedCode(2); },
         [] { return envelope(AuthService().deleteUser(seeded.code)); },
         [] { return QStringLiteral("code=") + seeded.code; },
         noBody,
         noExtraCheck},
        {"clipController",
         "POST",
         "/Clip/Insert",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Message,
         {},
         lockedSpace,
         Reaction::DelayedSignOut,
         signOutWarning,
         true,
         {},
         false,
         true,
         noPreparation,
         [] {
             // "add" has to lead to a POST on the insert path and, in the next row, "edit" to a
             // PUT on the content path. One method thus needs two rows, told apart by the index in
             // the test name.
             return envelope(APIService::clipController(
                 newClip(std::nullopt, QStringLiteral("a new clip")), QStringLiteral("add")));
         },
         noQuery,
         [] { return newClip(std::nullopt, QStringLiteral("a new clip")).toJson(); },
         [](const Json &returned) { EXPECT_EQ(returned["content"]["content"], "a new clip"); }},
        {"clipController",
         "PUT",
         "/Clip/Update/Content",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Message,
         {},
         lockedSpace,
         Reaction::DelayedSignOut,
         signOutWarning,
         true,
         {},
         false,
         true,
         noPreparation,
         [] {
             return envelope(APIService::clipController(
                 newClip(seeded.plainClipId, QStringLiteral("an edited clip")),
                 QStringLiteral("edit")));
         },
         noQuery,
         [] { return newClip(seeded.plainClipId, QStringLiteral("an edited clip")).toJson(); },
         [](const Json &returned) { EXPECT_EQ(returned["content"]["content"], "an edited clip"); }},
        {"getClips",
         "GET",
         "/Clip/Select/List",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Nothing,
         {},
         nullptr,
         Reaction::SignOut,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::getClips(0, QString())); },
         [] { return QStringLiteral("nextPage=0&rowCount=10&value="); },
         noBody,
         [](const Json &returned) { EXPECT_EQ(returned["content"].size(), 2u); }},
        {"getFavouritesClips",
         "GET",
         "/Clip/Select/Favorite",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Nothing,
         {},
         nullptr,
         Reaction::SignOutAndSplash,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::getFavouritesClips(2, QString())); },
         [] { return QStringLiteral("nextPage=2&rowCount=10&value="); },
         noBody,
         noExtraCheck},
        {"viewLockedClip",
         "GET",
         "/Clip/Select/Locked",
         Headers::SessionWithPassword,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::SignOut,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::viewLockedClip(password, seeded.lockedClipId)); },
         [] { return QStringLiteral("id=%1").arg(seeded.lockedClipId); },
         noBody,
         [](const Json &returned) {
             // The clip was seeded as encrypted. Getting the readable text back shows that the
             // password header was accepted and the locked content returned.
             EXPECT_EQ(returned["content"]["content"], "the hidden text");
         }},
        {"markClipAsFavorite",
         "PUT",
         "/Clip/Update/Favourite",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Message,
         {},
         favouriteLimit,
         Reaction::SignOutAndSplash,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::markClipAsFavorite(seeded.plainClipId)); },
         [] {
             // The query is compared as text, so the id must come before the user id. The same
             // goes for deleting a clip.
             return QStringLiteral("id=%1&userId=%2").arg(seeded.plainClipId).arg(seeded.userId);
         },
         [] { return Json(""); },
         [](const Json &returned) { EXPECT_EQ(returned["content"]["isFavourite"], true); }},
        {"deleteClip",
         "DELETE",
         "/Clip/Delete",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::SignOut,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::deleteClip(seeded.plainClipId)); },
         [] {
             return QStringLiteral("id=%1&userId=%2").arg(seeded.plainClipId).arg(seeded.userId);
         },
         [] { return Json(""); },
         noExtraCheck},
        {"clearClips",
         "DELETE",
         "/Clip/Clear",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::SignOutAndSplash,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::clearClips()); },
         [] { return QStringLiteral("userId=%1").arg(seeded.userId); },
         noBody,
         noExtraCheck},
        {"getStatistic",
         "GET",
         "/Clip/Statistics",
         Headers::Session,
         Offline::NoInternet,
         FailShows::Nothing,
         {},
         nullptr,
         Reaction::SignOutAndSplash,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::getStatistic()); },
         noQuery,
         noBody,
         [](const Json &returned) { EXPECT_EQ(returned["content"]["clipCount"], 2); }},
        // With an address: the sign-in page's device manager, before any session exists.
        {"getLinkedDevices",
         "GET",
         "/Device/Select/List",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::Splash,
         unauthorized,
         true,
         {},
         false,
         false,
         noPreparation,
         [] { return envelope(APIService::getLinkedDevices(email)); },
         [] { return QStringLiteral("token=<redacted>&email=") + encoded(email); },
         noBody,
         [](const Json &returned) {
             // The size must be asserted before indexing, because reading a missing element of a
             // constant JSON array is undefined. A failed ASSERT leaves this lambda, and the test
             // then carries on with its other checks.
             ASSERT_EQ(returned["content"].size(), 1u);
             EXPECT_EQ(text(returned["content"][0]["deviceId"]), Utils::getDeviceString());
         }},
        // Without one: the signed-in user's.
        {"getLinkedDevices",
         "GET",
         "/Device/Select/List",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::Splash,
         unauthorized,
         true,
         {},
         false,
         true,
         noPreparation,
         [] { return envelope(APIService::getLinkedDevices()); },
         [] { return QStringLiteral("token=<redacted>&email=") + encoded(email); },
         noBody,
         [](const Json &returned) { EXPECT_EQ(returned["content"].size(), 1u); }},
        {"unlinkDevice",
         "PUT",
         "/Device/Update/Inactive",
         Headers::Anonymous,
         Offline::NoInternet,
         FailShows::Message,
         {},
         nullptr,
         Reaction::Splash,
         unauthorized,
         true,
         {},
         false,
         true,
         [](ServiceOperations &test) {
             // Takes the device record from the service itself, so the row can demand that exactly
             // this record is sent back. The listing request is removed from the log before the
             // operation runs.
             const auto listed =
                 test.api("GET", QStringLiteral("/Device/Select/List?email=") + encoded(email));
             seeded.device = listed.content()[0];
         },
         [] {
             // The record goes from JSON into the model and out again. A key the model dropped,
             // renamed or moved would make the sent body differ from the listed one.
             return envelope(APIService::unlinkDevice(ModelDeviceDetails::fromJson(seeded.device)));
         },
         [] { return QStringLiteral("token=<redacted>"); },
         // All thirteen keys, as listed, absent ones null.
         [] { return seeded.device; },
         [](const Json &returned) { EXPECT_EQ(returned["content"]["status"], "Inactive"); }},
        {"checkAppUpdates",
         "GET",
         "/Version/Update",
         Headers::UpdateCheck,
         Offline::NoInternet,
         FailShows::Nothing,
         {},
         nullptr,
         Reaction::Silent,
         {},
         false,
         {},
         false,
         true,
         [](ServiceOperations &test) {
             // Publishes an update, so that the success case has an offer to return. The version
             // and type must agree with the checks after the call.
             ASSERT_EQ(test.service
                           ->dev("PUT", QStringLiteral("/dev/version"),
                                 Json{{"updateType", "Critical"}, {"version", "4.1.0"}})
                           .status,
                       200);
         },
         [] { return envelope(UpdateService::checkAppUpdates()); },
         [] {
             return QStringLiteral("token=<redacted>&platform=Desktop&os=Windows&appVersion=4.0.1");
         },
         noBody,
         [](const Json &returned) {
             EXPECT_EQ(returned["content"]["updateType"], "Critical");
             EXPECT_EQ(returned["content"]["version"], "4.1.0");
         }},
        {"sendOccuredException",
         "POST",
         "/Exception/Insert",
         Headers::Anonymous,
         Offline::Silent,
         FailShows::Nothing,
         {},
         nullptr,
         Reaction::Silent,
         {},
         false,
         {},
         false,
         true,
         noPreparation,
         [] {
             // This operation is itself the sender of fault reports, so its request doubles as the
             // report the service stores. The body is not compared as a whole, hence the null body
             // function; the check after success looks at the stored method name.
             RVException fault;
             fault.methodName = QStringLiteral("probe");
             fault.message = QStringLiteral("a probe");
             fault.details = QStringLiteral("no trace");
             return envelope(ExceptionSendingService::sendOccuredException(fault));
         },
         [] { return QStringLiteral("token=<redacted>"); },
         nullptr,
         [](const Json &) {
             const auto reports = ServiceOperations::service->dev("GET", "/dev/exceptions");
             ASSERT_EQ(reports.content().size(), 1u);
             EXPECT_EQ(reports.content()[0]["exception"]["MethodName"], "probe");
         }},
    };
}

// Test names and failure messages name the operation, not the bytes of the row.
void PrintTo(const Row &row, std::ostream *out) {
    *out << row.name << ' ' << row.method;
}

// Test names must be unique within the suite, and clipController and getLinkedDevices each appear
// twice. The index keeps them apart, as in 10_clipController and 11_clipController. A row inserted
// in the middle renumbers those after it.
std::string rowName(const testing::TestParamInfo<Row> &info) {
    return std::to_string(info.index) + "_" + info.param.name;
}

class EveryOperation : public ServiceOperations, public testing::WithParamInterface<Row> {};

// Each row is one test that goes through all outcomes in turn. For each it resets, prepares, arms
// the service, runs the call and works out the expected effects from the row alone. Then it
// compares toasts, result, request, fault reports, session and screens.
TEST_P(EveryOperation, AnswersEveryKindOfAnswerAsPromised) {
    const Row row = GetParam();
    const std::vector<Outcome> outcomes = {
        Outcome::Success,     Outcome::FailShown, Outcome::FailUnshown, Outcome::Unauthorized,
        Outcome::Envelope500, Outcome::Html500,   Outcome::Malformed,   Outcome::WrongTypes,
        Outcome::TooDeep,     Outcome::Dropped,   Outcome::NoConnection};
    const std::string serviceToken = BuildSettings::current().serviceAccessToken.toStdString();

    for (const Outcome outcome : outcomes) {
        // Most rows leave no message to their caller, so for them this case would test nothing
        // new.
        if (outcome == Outcome::FailUnshown && !row.unshown) continue;
        SCOPED_TRACE(outcomeName(outcome));
        reset();
        // A failure inside reset() does not stop this method by itself. Going on without a seeded
        // account would bury the cause under errors that merely follow from it.
        if (HasFatalFailure()) return;
        if (!row.signedIn) signOutLocally();
        row.prepare(*this);
        // The preparation may have called the service's API, for example to have a code mailed.
        // Those requests must go before the operation runs, or the count of exactly one request
        // would be off.
        ASSERT_EQ(service->dev("DELETE", QStringLiteral("/dev/requests")).status, 200);
        // The navigator is not emptied between outcomes, so a splash from an earlier one is still
        // on it. The later check therefore compares the change in depth, not the depth itself.
        const int depthBefore = navigator->depth();

        const QString failMessage = outcome == Outcome::FailUnshown
                                        ? QString::fromUtf8(row.unshown)
                                        : QStringLiteral("Refused for a reason");
        switch (outcome) {
        case Outcome::FailShown:
        case Outcome::FailUnshown:
            // Status 200 with a message is a refusal in the envelope, not in HTTP. The operation
            // has to notice it from the envelope's status.
            arm(row,
                {{"kind", "status"}, {"httpStatus", 200}, {"message", failMessage.toStdString()}});
            break;
        case Outcome::Unauthorized:
            arm(row, {{"kind", "401"}});
            break;
        case Outcome::Envelope500:
            arm(row, {{"kind", "status"}, {"httpStatus", 500}, {"message", "Service Unavailable"}});
            break;
        case Outcome::Html500:
            arm(row, {{"kind", "html500"}});
            break;
        case Outcome::Malformed:
            arm(row, {{"kind", "malformed"}});
            break;
        case Outcome::WrongTypes:
            arm(row, {{"kind", "wrongTypes"}});
            break;
        // Decoding it must neither overflow the stack nor build the nesting.
        case Outcome::TooDeep:
            arm(row, {{"kind", "deep"}, {"size", 100000}});
            break;
        // Qt sends an idempotent request once more on a fresh connection when the first one
        // closes unanswered; every try is dropped.
        case Outcome::Dropped:
            arm(row, {{"kind", "drop"}, {"count", 5}});
            break;
        case Outcome::NoConnection:
            // Only the check is overridden and the service stays reachable. An operation that
            // wrongly sent a request would therefore be caught by the request log.
            RequestPipeline::setConnectivityCheck([] { return false; });
            break;
        case Outcome::Success:
            break;
        }
        if (HasFatalFailure()) return;

        const Json returned = runTask(row.call(), 15000);
        // A fault report may still be on its way when the operation has returned. Without this
        // wait the report check could look too early and miss it.
        settle();
        RequestPipeline::setConnectivityCheck({});

        // What the operation should have done, from what the product promises.
        const bool isEnvelope = !returned.is_boolean() && !returned.is_null();
        // Fault reporting never reports itself.
        const bool faultExpected = std::string(row.name) != "sendOccuredException";
        // These start as the quiet result: a request was sent, nothing was shown, the empty
        // response came back and the session stayed. The switch sets just what differs, so a case
        // that merely breaks expects exactly that.
        bool sent = true;
        QList<Toast> toasts;
        std::optional<QString> status; // of a returned envelope; nullopt: the empty response
        std::optional<QString> message;
        bool success = false;
        bool fault = false;
        bool signedOut = false;
        bool splash = false;
        switch (outcome) {
        case Outcome::NoConnection:
            if (row.offline != Offline::NotChecked) {
                // With nothing sent there is no answer and no fault either. The break leaves the
                // switch with the empty response still expected.
                sent = false;
                if (row.offline == Offline::NoInternet)
                    toasts = {{QStringLiteral("No Internet"), ToastKind::Error}};
                break;
            }
            [[fallthrough]]; // operations without the check just send
        case Outcome::Success:
            success = true;
            status = QStringLiteral("Success");
            if (!row.successToast.isEmpty()) toasts = {{row.successToast, ToastKind::Success}};
            signedOut = row.successSignsOut;
            break;
        case Outcome::FailShown:
        case Outcome::FailUnshown:
            status = QStringLiteral("Fail");
            message = failMessage;
            // The message is shown in the first of the two cases only. In the second it is one the
            // caller displays, so a toast from the operation would tell the user twice.
            if (outcome == Outcome::FailShown && row.failShows == FailShows::Message)
                toasts = {{failMessage, ToastKind::Error}};
            if (row.failShows == FailShows::Fixed) toasts = {{row.failText, ToastKind::Error}};
            break;
        case Outcome::Unauthorized:
            // No case here sets a status or message, as a refused session must yield the empty
            // response whatever the service wrote in the body. It does not count as a fault
            // either, so no report is expected.
            switch (row.reaction) {
            case Reaction::Splash:
                toasts = {{row.reactionText, ToastKind::Error}};
                splash = true;
                break;
            case Reaction::SignOut:
                toasts = {{unauthorized, ToastKind::Error}};
                signedOut = true;
                break;
            case Reaction::SignOutAndSplash:
                toasts = {{unauthorized, ToastKind::Error}};
                signedOut = splash = true;
                break;
            // For the delayed kind the session must still be there at this point, because the user
            // has five seconds to save the text. That the timer is running is checked at the end
            // of the loop.
            case Reaction::DelayedSignOut:
            case Reaction::AlertOnly:
                toasts = {{row.reactionText, ToastKind::Error}};
                break;
            case Reaction::Silent:
                break;
            }
            break;
        case Outcome::Envelope500:
            // Operations that do not look at other statuses return the empty response and stay
            // quiet: no toast and no report.
            if (row.otherShown) {
                status = QStringLiteral("Fail");
                message = QStringLiteral("Service Unavailable");
                toasts = {{*message, ToastKind::Error}};
            }
            break;
        case Outcome::Html500:
            // Only an operation that reads the body of other statuses tries to decode the HTML,
            // and failing at that is a fault. The rest ignore the body and so have nothing to
            // report.
            fault = row.otherShown;
            break;
        case Outcome::Malformed:
        case Outcome::WrongTypes:
        case Outcome::TooDeep:
        case Outcome::Dropped:
            fault = faultExpected;
            break;
        }
        // Replaces whatever the switch had set, because a fault shows this one text and nothing
        // from the service.
        if (fault) toasts = {{somethingWentWrong, ToastKind::Error}};

        // What was shown.
        EXPECT_EQ(posted(), toasts);

        // What came back.
        if (returned.is_boolean()) {
            EXPECT_EQ(returned.get<bool>(), success);
        } else if (isEnvelope) {
            // A null status must become an empty optional before comparing, since text() would
            // throw on it.
            EXPECT_EQ(returned["status"].is_null() ? std::optional<QString>()
                                                   : text(returned["status"]),
                      status)
                << returned.dump();
            if (message) EXPECT_EQ(text(returned["message"]), *message);
            // The complete response is compared here, so leftover content or a message in a
            // supposedly empty response is found as well.
            if (!status) EXPECT_EQ(returned, APIDataResponse().toJson());
        }
        // Also runs in the no-connection case for operations that do not check, since success is
        // set there too.
        if (success) row.afterSuccess(returned);

        // What was sent.
        const Json requests = requestsTo(row.path);
        // DELETE is left out on purpose: like GET it may be sent again by Qt, so a dropped one has
        // no fixed count. PUT is held to a single request although HTTP calls it idempotent.
        const bool changesState =
            std::string(row.method) == "POST" || std::string(row.method) == "PUT";
        if (!sent) {
            EXPECT_TRUE(requests.empty()) << requests.dump();
        } else if (outcome == Outcome::Dropped) {
            // A request that changes something is never sent again by itself: had the service
            // taken it before the connection closed, a clip would be stored twice.
            if (changesState) EXPECT_EQ(requests.size(), 1u) << requests.dump();
        } else {
            ASSERT_EQ(requests.size(), 1u) << requests.dump();
            const Json &request = requests[0];
            EXPECT_EQ(request["method"], row.method);
            // Compares the raw text, so the order of the parameters and the exact encoding count,
            // not just the decoded values.
            EXPECT_EQ(text(request["rawQuery"]), row.query());
            if (row.body) EXPECT_EQ(request["body"], row.body()) << request.dump();
            const Json &headers = request["headers"];
            const bool anonymous =
                row.headers == Headers::Anonymous || row.headers == Headers::UpdateCheck;
            const bool device = row.headers != Headers::Anonymous;
            // The log holds header names in lower case. Exactly one of the client token and the
            // session token may be present, so a session token sent along with an anonymous
            // request fails the test.
            EXPECT_EQ(headers.contains("customtoken"), anonymous) << headers.dump();
            EXPECT_EQ(headers.contains("authtoken"), !anonymous) << headers.dump();
            EXPECT_EQ(headers.contains("passwordtoken"),
                      row.headers == Headers::SessionWithPassword)
                << headers.dump();
            // A missing header reads as null, which is the expected value for anonymous rows. One
            // comparison thus covers both the right device string and its absence.
            EXPECT_EQ(headers.value("devicetoken", Json()),
                      device ? Json(Utils::getDeviceString().toStdString()) : Json())
                << headers.dump();
            EXPECT_EQ(headers["content-type"], "application/json");
            // The answer alone does not show that the service accepted the request on its merits.
            // Its logged status does, and it is checked for success only, since the other cases
            // answer with an armed fault.
            if (success) EXPECT_EQ(request["status"], 200) << "the service refused the request";
        }

        // Whether a fault report arrived, naming the operation and nothing secret.
        const Json reports = faultReports();
        if (fault) {
            ASSERT_EQ(reports.size(), 1u) << reports.dump();
            const Json &report = reports[0]["exception"];
            EXPECT_EQ(report["MethodName"], row.name);
            EXPECT_EQ(report["Platform"], "Desktop");
            const std::string dumped = report.dump();
            EXPECT_EQ(dumped.find(serviceToken), std::string::npos) << dumped;
            EXPECT_EQ(dumped.find(email.toStdString()), std::string::npos) << dumped;
            // A query string in a report would carry the address in encoded form, which the search
            // for the plain address does not find.
            EXPECT_EQ(dumped.find("ann.lee%40"), std::string::npos) << dumped;
        } else if (!(success && std::string(row.name) == "sendOccuredException")) {
            EXPECT_TRUE(reports.empty()) << reports.dump();
        }

        // Session and screens.
        EXPECT_EQ(!holders->auth.authResponse, signedOut || !row.signedIn);
        // The stored token must agree with the session in memory. If just one of them were
        // cleared, the user would look signed out now and signed in later, or the reverse.
        EXPECT_EQ(PreferenceStore::get(QStringLiteral("accessToken")).has_value(),
                  !signedOut && row.signedIn);
        EXPECT_EQ(navigator->depth(), depthBefore + (splash ? 1 : 0));
        if (splash) EXPECT_TRUE(splashShown());
        const bool delayed =
            outcome == Outcome::Unauthorized && row.reaction == Reaction::DelayedSignOut;
        EXPECT_EQ(refusals->delayedSignOut().isActive(), delayed);
    }
}

INSTANTIATE_TEST_SUITE_P(ServiceOperations, EveryOperation, testing::ValuesIn(rows()), rowName);

// ---------------------------------------------------------------------------------------------

TEST_F(ServiceOperations, RefusedUploadWarnsAtOnceAndSignsOutFiveSecondsLater) {
    // The fault is armed for two requests, because this test uploads twice and both must be
    // refused.
    ASSERT_EQ(service
                  ->dev("POST", QStringLiteral("/dev/fault"),
                        Json{{"path", "/api/Clip/Insert"}, {"kind", "401"}, {"count", 2}})
                  .status,
              200);
    const auto upload = [] {
        return APIService::clipController(newClip(std::nullopt, QStringLiteral("typed text")),
                                          QStringLiteral("add"));
    };
    EXPECT_EQ(runTask(upload()), APIDataResponse{});

    QTimer &timer = refusals->delayedSignOut();
    // Asserted before the times are read, since an inactive timer reports -1 as its remaining
    // time. The bound of 4000 out of 5000 ms leaves a second for the call to return.
    ASSERT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 5000);
    EXPECT_GT(timer.remainingTime(), 4000);
    EXPECT_TRUE(holders->auth.authResponse.has_value());
    EXPECT_EQ(posted(), (QList<Toast>{{signOutWarning, ToastKind::Error}}));

    // A second refusal while the first is pending warns again but does not move the sign-out.
    const int remaining = timer.remainingTime();
    EXPECT_EQ(runTask(upload()), APIDataResponse{});
    // A restarted timer would jump back to about 5000 ms. If 4900 ms were left before the second
    // upload, at most 4900 may be left after it.
    EXPECT_LE(timer.remainingTime(), remaining);

    // Let the five seconds pass at once.
    timer.start(0);
    // Interval 0 fires on the next pass of the event loop, which the wait keeps running. The
    // sign-out goes through the same timer as in the product, just without the five seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !holders->auth.authResponse; }, 5000));
    EXPECT_EQ(posted(), (QList<Toast>{{signOutWarning, ToastKind::Error},
                                      {signOutWarning, ToastKind::Error},
                                      {unauthorized, ToastKind::Error}}));
    // The sign-out has to reach the preferences and the local database too, not just the session
    // in memory.
    EXPECT_FALSE(PreferenceStore::get(QStringLiteral("accessToken")).has_value());
    EXPECT_FALSE(LocalDatabaseServices::getAuthValues().has_value());
    EXPECT_FALSE(splashShown());
    // One refusal burst, one sign-out: nothing more is pending.
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(faultReports().empty());
}

// A refused session is known from its status: a 401 whose body is larger than any answer the
// client reads still signs out.
TEST_F(ServiceOperations, A401SignsOutWhateverItsBody) {
    // The armed body is 64 KiB, 64 times this limit, so it cannot be read in full. The status must
    // be acted on before the size of the body gets its say, or the case would end as a fault
    // instead of a sign-out.
    changeSettings([](BuildSettings &settings) { settings.maxAnswerBytes = 1024; });
    ASSERT_EQ(service
                  ->dev("POST", QStringLiteral("/dev/fault"),
                        Json{{"path", "/api/Clip/Select/List"},
                             {"kind", "raw"},
                             {"httpStatus", 401},
                             {"body", std::string(64 * 1024, 'x')}})
                  .status,
              200);
    EXPECT_EQ(runTask(APIService::getClips(0, QString())), APIDataResponse{});
    // Put back here because TearDown() restores only the time-out. With 1024 bytes still in force,
    // ordinary answers in later tests could be cut off.
    changeSettings([](BuildSettings &settings) {
        settings.maxAnswerBytes = BuildSettings::defaults().maxAnswerBytes;
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return !holders->auth.authResponse; }, 5000));
    EXPECT_EQ(posted(), (QList<Toast>{{unauthorized, ToastKind::Error}}));
    EXPECT_FALSE(PreferenceStore::get(QStringLiteral("accessToken")).has_value());
    EXPECT_TRUE(faultReports().empty());
}

// The search text reaches the service exactly as typed, as the one value of "value".
TEST_F(ServiceOperations, SearchTextReachesTheServiceUnchanged) {
    // Each text breaks a different careless encoding. "&" and "#" split or cut a query, "+" may be
    // read as a blank, and blanks at the end may be trimmed. "a%20b" must travel as "a%2520b", or
    // it comes back as "a b". The last one imitates a second "value" parameter.
    const QStringList searches = {QStringLiteral("Tom & Jerry"),   QStringLiteral("#hashtag"),
                                  QStringLiteral("1+1=2"),         QStringLiteral("two  blanks "),
                                  QStringLiteral("a%20b"),         QStringLiteral("Grüße 漢字 😀"),
                                  QStringLiteral("?x=1&value=2;/")};
    // Each search text is put into one clip of its own, between two words, and marked as a
    // favourite so that both lists can find it. A search that arrives empty or cut short would
    // match more than the one clip expected.
    Json clips = Json::array();
    for (const QString &search : searches)
        clips.push_back(Json{{"content", ("before " + search + " after").toStdString()},
                             {"isFavourite", true}});
    clips.push_back("unrelated");
    // A second account keeps the clips of the usual one out of the results.
    const auto seededClips =
        service->dev("POST", QStringLiteral("/dev/seed"),
                     Json{{"email", "searcher@relavo.test"},
                          {"device", {{"deviceId", Utils::getDeviceString().toStdString()}}},
                          {"clips", clips}});
    ASSERT_EQ(seededClips.status, 200) << seededClips.describe();
    holders->auth.authResponse =
        ModelAuthResponse::fromJson(Json{{"user", seededClips.content()["user"]},
                                         {"accessToken", seededClips.content()["accessToken"]}});

    using List = QCoro::Task<APIDataResponse> (*)(int, QString);
    // Both list operations share a signature, so one loop covers them with the same searches and
    // the same expected query.
    for (const auto &[path, list] :
         {std::pair<const char *, List>{"/Clip/Select/List", &APIService::getClips},
          std::pair<const char *, List>{"/Clip/Select/Favorite",
                                        &APIService::getFavouritesClips}}) {
        for (const QString &search : searches) {
            SCOPED_TRACE(path + (" " + search.toStdString()));
            ASSERT_EQ(service->dev("DELETE", QStringLiteral("/dev/requests")).status, 200);
            const APIDataResponse answer = runTask(list(0, search));
            ASSERT_EQ(answer.status, QStringLiteral("Success"));
            // The service found exactly the clip that holds the text.
            ASSERT_EQ(answer.content->size(), 1u) << answer.content->dump();
            EXPECT_EQ(text((*answer.content)[0]["content"]), "before " + search + " after");

            const Json sent = requestsTo(path);
            ASSERT_EQ(sent.size(), 1u);
            const QString query = text(sent[0]["rawQuery"]);
            const QString prefix = QStringLiteral("nextPage=0&rowCount=10&value=");
            ASSERT_TRUE(query.startsWith(prefix)) << query.toStdString();
            // A properly encoded value is ASCII. If a character beyond Latin-1 had been left
            // unencoded, it would be lost here and the comparison after decoding would fail.
            const QByteArray value = query.mid(prefix.size()).toLatin1();
            // One value: nothing in it that a query reader would split or cut at.
            EXPECT_FALSE(value.contains('&') || value.contains('#') || value.contains('+') ||
                         value.contains(' ') || value.contains('='))
                << value.toStdString();
            EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(value)), search);
        }
    }
    EXPECT_TRUE(posted().isEmpty());
}

// Operations that need the stored token send nothing without one, even with the network up.
TEST_F(ServiceOperations, WithoutStoredTokenTheTokenCheckAndTheLockedClipSendNothing) {
    // Removes the stored token but leaves the session in memory. Sending nothing thus shows that
    // both operations depend on the stored token and do not fall back on the other.
    PreferenceStore::removeAll();
    LocalDatabaseServices::deleteAuthValue();
    EXPECT_EQ(runTask(APIService::verifyAccessToken()), APIDataResponse{});
    EXPECT_EQ(runTask(APIService::viewLockedClip(password, seeded.lockedClipId)),
              APIDataResponse{});
    settle();
    EXPECT_TRUE(requestsTo("/Auth/Verification").empty());
    EXPECT_TRUE(requestsTo("/Clip/Select/Locked").empty());
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_TRUE(faultReports().empty());
}

// A session field that is not there is a fault of the operation, reported under its name.
TEST_F(ServiceOperations, MissingSessionIsReportedAsAFault) {
    // The names must match the MethodName in the fault report. The calls are functions, not
    // finished tasks, because each must start after its own reset().
    struct Case {
        const char *name;
        QCoro::Task<APIDataResponse> (*call)();
    };
    const Case cases[] = {
        {"getClips", [] { return APIService::getClips(0, QString()); }},
        {"deleteClip", [] { return APIService::deleteClip(seeded.plainClipId); }},
        {"clearClips", [] { return APIService::clearClips(); }},
        {"getLinkedDevices", [] { return APIService::getLinkedDevices(); }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        reset();
        // The reverse of the test before: the stored token stays and just the session in memory
        // goes. These operations need a field from it, such as the user id or the address, and
        // cannot build their request without it.
        holders->auth.authResponse.reset();
        EXPECT_EQ(runTask(item.call()), APIDataResponse{});
        settle();
        EXPECT_EQ(posted(), (QList<Toast>{{somethingWentWrong, ToastKind::Error}}));
        const Json reports = faultReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0]["exception"]["MethodName"], item.name);
        // With no session there is no user to name, so the report falls back on this fixed text.
        EXPECT_EQ(reports[0]["exception"]["User"], "System User");
    }
}

// A service that stops answering must not hold an operation forever.
TEST_F(ServiceOperations, SilentServiceEndsInTheTransferTimeOut) {
    // The service holds its answer for 20 seconds, while the client may wait 300 ms. A result
    // within the 10 seconds allowed below can therefore only come from the time-out, and the wide
    // gap keeps a slow machine from failing the test.
    changeSettings(
        [](BuildSettings &settings) { settings.requestTimeout = std::chrono::milliseconds(300); });
    ASSERT_EQ(
        service
            ->dev("POST", QStringLiteral("/dev/fault"),
                  Json{{"path", "/api/Clip/Statistics"}, {"kind", "delay"}, {"delayMs", 20000}})
            .status,
        200);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask(APIService::getStatistic(), 15000), APIDataResponse{});
    EXPECT_LT(clock.elapsed(), 10000);
    settle();
    EXPECT_EQ(posted(), (QList<Toast>{{somethingWentWrong, ToastKind::Error}}));
    const Json reports = faultReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["exception"]["MethodName"], "getStatistic");
}

// Diagnostic lines never carry a password, a token, the device string, an address or a search.
TEST_F(ServiceOperations, DiagnosticLinesCarryNoSecrets) {
    // A message handler is a plain function pointer, so its lambda cannot capture anything; a
    // static list can be used without capturing. It outlives the test, hence the clearing before
    // use.
    static QStringList lines;
    lines.clear();
    // Switches on all of the application's own categories. Lines that were filtered out would not
    // reach the handler, and the search for secrets would have nothing to look at.
    QLoggingCategory::setFilterRules(QStringLiteral("relavo.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &line) { lines << line; });

    const QString search = QStringLiteral("my secret search");
    // The calls are chosen so that each kind of secret passes through the pipeline: password,
    // session token, search text, address in body and query, service token and device string. The
    // dropped sign-in adds the lines written on a failure.
    runTask(APIService::viewLockedClip(password, seeded.lockedClipId));
    runTask(APIService::getClips(0, search));
    ASSERT_EQ(service
                  ->dev("POST", QStringLiteral("/dev/fault"),
                        Json{{"path", "/api/Auth/SignIn"}, {"kind", "drop"}, {"count", 5}})
                  .status,
              200);
    runTask(APIService::signIn(authRequest(email, {})));
    runTask(APIService::resendVerificationCode(email, 1));
    runTask(UpdateService::checkAppUpdates());
    settle();

    // Restored once open requests have finished, so late lines are captured too, and before the
    // checks, so that an early exit from them does not leave the handler installed.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const QString all = lines.join(u'\n');
    // Guards against a pass by accident: with no line captured, none of the searches below could
    // find anything.
    ASSERT_FALSE(lines.isEmpty());
    const BuildSettings &settings = BuildSettings::current();
    // The address is searched for both as typed and as it appears in a query. Each entry must be
    // non-empty, because contains() is true for empty text and the check would then fail for no
    // reason.
    for (const QString &secret :
         {password, seeded.accessToken, settings.serviceAccessToken, settings.clientToken,
          Utils::getDeviceString(), email, encoded(email), search})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << " in\n" << all.toStdString();
}

} // namespace
