// The service over HTTPS and WSS: a sign-in, a copy's upload and a real-time event go through
// with the authority the build trusts, and a certificate that does not verify is refused with a
// clear message before anything is sent.
#include "core/build_settings.h"
#include "core/desktop_toast.h"
#include "data/providers/app_holders.h"
#include "entry/app_root.h"
#include "models/model_auth_request.h"
#include "services/api_service.h"
#include "services/clip_outbox.h"
#include "services/request_pipeline.h"
#include "flows/user_session.h"
#include "services/socket_service.h"
#include "services/trusted_certificates.h"
#include "realtime/socket_io_client.h"
#include "support/run_task.h"
#include "support/signed_in_client.h"
#include "support/test_certificates.h"
#include "utils/device_string.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

namespace {
// Made on the first call and then shared by all tests of the process, so the authority that SetUp
// adds comes from the same set as the pairs the services present.
const TestCertificates &certificates() {
    static const TestCertificates made;
    return made;
}

// Sets just the certificate and key; the other options keep their defaults.
StandInServiceOptions servedWith(const TestCertificates::Pair &pair) {
    StandInServiceOptions options;
    options.tlsCertFile = pair.certificate;
    options.tlsKeyFile = pair.key;
    return options;
}

// Only the device id is read from this machine. Platform, system and version are fixed, so the
// request looks the same wherever the test runs.
ModelAuthRequest signInRequest(const QString &email, const QString &password) {
    ModelAuthRequest request;
    request.user.email = email;
    request.user.password = password;
    request.device.platform = QStringLiteral("Desktop");
    request.device.os = QStringLiteral("Windows");
    request.device.deviceId = Utils::getDeviceString();
    request.device.relavoVersion = QStringLiteral("4.0.1");
    return request;
}

class TlsTest : public testing::Test {
  protected:
    void SetUp() override {
        // Checked first, so that a failure to make the certificates is reported with its own
        // reason. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(certificates().problem().isEmpty()) << certificates().problem().toStdString();
        // As a build with RELAVO_TRUSTED_CA_FILE set does at start.
        ASSERT_TRUE(TrustedCertificates::add(certificates().authority()));
    }
};
} // namespace

TEST_F(TlsTest, SignInUploadAndARealTimeEventGoOverTls) {
    SignedInClient client(servedWith(certificates().good()));
    ASSERT_TRUE(client.start()) << client.service().log().toStdString();
    ASSERT_EQ(client.service().scheme(), QStringLiteral("https"));
    client.session().outbox().clear();

    // The channel registers over WSS.
    SocketService &channel = client.session().channel();
    QStringList announced;
    QObject context;
    QObject::connect(
        &channel, &SocketService::clipListenerEvent, &context,
        [&announced](const Json &event) { announced << QString::fromStdString(event.dump()); });
    channel.connectSocket();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Json &socket : client.service().dev("GET", "/dev/sockets").content())
                if (!socket.value("userId", Json()).is_null()) return true;
            return false;
        },
        10000));

    const auto user = client.root().holders().auth.authResponse->user;
    ASSERT_TRUE(user);
    const APIService::ClipUpload upload = runTask(APIService::uploadClip(
        ClipOutbox::copiedClip(*user, QStringLiteral("sent over TLS")), true));
    EXPECT_EQ(upload.outcome(), APIService::ClipUpload::Outcome::Taken);
    EXPECT_EQ(client.insertedTexts(), QStringList{QStringLiteral("sent over TLS")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return announced.join(u'\n').contains(QStringLiteral("sent over TLS")); }, 10000));
    channel.close();

    // Last, since it gives this PC a new session.
    const APIDataResponse signedIn =
        runTask(APIService::signIn(signInRequest(client.email(), client.password())));
    EXPECT_TRUE(signedIn.isSuccess()) << client.service().log().toStdString();
}

TEST_F(TlsTest, ACertificateThatDoesNotVerifyIsRefusedBeforeAnythingIsSent) {
    const std::pair<const char *, TestCertificates::Pair> refused[] = {
        {"another name", certificates().wrongName()},
        {"an unknown authority", certificates().unknownAuthority()},
        {"expired", certificates().expired()},
    };
    for (const auto &[name, pair] : refused) {
        SCOPED_TRACE(name);
        StandInService service(servedWith(pair));
        ASSERT_TRUE(service.start()) << service.log().toStdString();
        BuildSettings settings = BuildSettings::defaults();
        settings.restBaseUrl = service.restUrl().toString() + QStringLiteral("api");
        settings.socketUrl = service.socketUrl().toString();
        BuildSettings::install(settings);
        DesktopToast::queue().clear();

        const APIDataResponse answer = runTask(APIService::signIn(
            signInRequest(QStringLiteral("ann@relavo.test"), QStringLiteral("a password"))));
        EXPECT_EQ(answer, APIDataResponse{});
        const QList<Toast> posted =
            DesktopToast::queue().shownHistory() + DesktopToast::queue().pending();
        EXPECT_EQ(posted,
                  (QList<Toast>{{RequestPipeline::certificateRefusedText, ToastKind::Error}}));
        // The service never saw the request.
        EXPECT_TRUE(service.dev("GET", "/dev/requests").content().empty());

        // Nor the real-time channel: it fails to connect and is never one of the service's.
        SocketIoClient channel(service.socketUrl());
        QSignalSpy refusedChannel(&channel, &SocketIoClient::connectError);
        channel.open();
        EXPECT_TRUE(refusedChannel.wait(10000));
        EXPECT_FALSE(channel.isConnected());
        channel.close();
        EXPECT_TRUE(service.dev("GET", "/dev/sockets").content().empty());
    }
}
