#include "support/signed_in_client.h"

#include "core/build_settings.h"
#include "core/desktop_toast.h"
#include "core/navigator.h"
#include "data/providers/app_holders.h"
#include "services/local_database_services.h"
#include "entry/app_root.h"
#include "utils/device_string.h"

#include <QTest>
#include <QUrl>
#include <QWidget>

using Json = nlohmann::ordered_json;

namespace {
// Null and other non-string values become an empty string, where get<std::string>() would throw.
QString text(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}
} // namespace

SignedInClient::SignedInClient(StandInServiceOptions options) : m_service(std::move(options)) {}

SignedInClient::~SignedInClient() {
    m_window.reset();
    m_root.reset();
}

bool SignedInClient::start(const Json &seed) {
    if (!m_service.start()) return false;
    BuildSettings settings = BuildSettings::defaults();
    settings.restBaseUrl = m_service.restUrl().toString() + QStringLiteral("api");
    settings.socketUrl = m_service.socketUrl().toString();
    BuildSettings::install(settings);

    LocalDatabaseServices::initDatabase();
    m_window = std::make_unique<QWidget>();
    m_window->resize(770, 550);
    m_root = std::make_unique<AppRoot>(m_window.get(), false);
    m_navigator = m_root->navigator();
    DesktopToast::queue().clear();

    Json body = seed;
    if (!body.contains("email")) body["email"] = "capture@relavo.test";
    body["device"] = Json{{"deviceId", Utils::getDeviceString().toStdString()},
                          {"deviceName", nullptr},
                          {"os", "Windows"},
                          {"platform", "Desktop"},
                          {"relavoVersion", "4.0.1"}};
    const auto reply = m_service.dev("POST", "/dev/seed", body);
    if (reply.status != 200) return false;
    const Json content = reply.content();
    m_userId = content["user"]["id"].get<qint64>();
    m_email = text(content["user"]["email"]);
    m_password = text(content["password"]);
    m_accessToken = text(content["accessToken"]);

    AuthProvider &auth = m_root->holders().auth;
    const ModelAuthResponse response =
        ModelAuthResponse::fromJson(Json{{"user", content["user"]},
                                         {"plan", content["plan"]},
                                         {"accessToken", content["accessToken"]}});
    auth.authResponse = response;
    auth.saveAuthDataInLocally(response.user, response.plan);
    auth.checkAuthStatus();
    m_root->beginSession();
    m_window->show();
    clearRequests();
    return auth.isAuthenticated;
}

UserSession &SignedInClient::session() const {
    // Needs a start() that got as far as building the root.
    return m_root->beginSession();
}

Json SignedInClient::storedClips() {
    return m_service
        .dev("GET", QStringLiteral("/dev/clips?email=") +
                        QString::fromUtf8(QUrl::toPercentEncoding(m_email)))
        .content();
}

Json SignedInClient::requests() {
    return m_service.dev("GET", "/dev/requests").content();
}

void SignedInClient::clearRequests() {
    m_service.dev("DELETE", "/dev/requests");
}

QStringList SignedInClient::insertedTexts() {
    QStringList texts;
    // An unanswered call yields null, which iterates as empty, so the result is then an empty
    // list.
    for (const nlohmann::ordered_json &request : requests())
        if (request.value("path", "") == "/api/Clip/Insert")
            texts << QString::fromStdString(request["body"].value("Content", ""));
    return texts;
}

bool SignedInClient::waitForInsert(const QString &text) {
    return QTest::qWaitFor([&] { return insertedTexts().contains(text); }, 10000);
}
