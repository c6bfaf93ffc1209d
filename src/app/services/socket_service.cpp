#include "services/socket_service.h"

#include "core/app_context.h"
#include "core/build_settings.h"
#include "core/logging.h"
#include "data/providers/auth_provider.h"
#include "data/providers/clip_board_provider.h"
#include "services/exception_sending_service.h"

#include "core/task_helpers.h"

namespace {
// Real-time faults are reported to the service but never shown: events keep coming, and an
// alert per faulty event would bury the user.
void reportWithoutAlert(const QString &operation, const std::exception &error) {
    qCWarning(lcSync).noquote() << "fault in" << operation << ":" << error.what();
    ExceptionSendingService::report(operation, QString::fromUtf8(error.what()));
}
} // namespace

SocketService &SocketService::instance() {
    static SocketService *service = new SocketService;
    return *service;
}

void SocketService::connectSocket() {
    try {
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->close();
            m_socket->deleteLater(); // its handlers go with it
        }
        SocketIoOptions options = m_testOptions.value_or(SocketIoOptions{});
        options.headers = {{QByteArrayLiteral("foo"), QByteArrayLiteral("bar")}};
        m_socket = new SocketIoClient(QUrl(BuildSettings::current().socketUrl), options, this);
        connect(m_socket, &SocketIoClient::connected, this, &SocketService::registerUser);
        m_socket->open();
        connect(m_socket, &SocketIoClient::connectError, this, [](const QString &message) {
            qCInfo(lcSync).noquote() << "real-time channel: connect error:" << message;
        });
    } catch (const std::exception &error) {
        reportWithoutAlert(QStringLiteral("SocketService::connectSocket"), error);
    }
}

void SocketService::registerUser() {
    // A connection can come up after the holders are gone (the end of a run); nobody to register.
    if (!appContext().hasHolders()) return;
    const AuthProvider &auth = appContext().authProvider();
    if (!m_socket || !auth.authResponse || !auth.authResponse->user) return;
    const qint64 id = auth.authResponse->user->id.value_or(0);
    m_socket->emitEvent(QStringLiteral("Register"),
                        nlohmann::ordered_json{{"userid", QString::number(id).toStdString()}});
}

void ClipListener::handle(const nlohmann::ordered_json &payload) {
    try {
        const ModelClipDetails clip = ModelClipDetails::fromJsonFromCapLetters(payload);
        ClipBoardProvider &clips = appContext().clipBoardProvider();
        const QString action = clip.action.value_or(QString());
        if (action == QStringLiteral("Add"))
            clips.addNewClip(std::make_shared<ModelClipDetails>(clip));
        else if (action == QStringLiteral("Edit"))
            clips.updateClip(clip);
        else if (action == QStringLiteral("Delete"))
            clips.deleteClip(clip);
        else if (action == QStringLiteral("ClearAll"))
            clips.clearAllClips();
        else if (action == QStringLiteral("Pin"))
            clips.pinClip(clip);
        else
            qCInfo(lcSync) << "Unknown Action";
    } catch (const std::exception &error) {
        reportWithoutAlert(QStringLiteral("Cliplistener"), error);
    }
}
