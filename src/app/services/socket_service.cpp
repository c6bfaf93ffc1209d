#include "services/socket_service.h"

#include "core/build_settings.h"
#include "core/logging.h"
#include "services/exception_sending_service.h"
#include "services/session_access.h"

SocketService &SocketService::instance() {
    static SocketService *service = new SocketService;
    return *service;
}

void SocketService::connectSocket() {
    if (m_socket) return;
    try {
        SocketIoOptions options = m_testOptions.value_or(SocketIoOptions{});
        options.headers = {{QByteArrayLiteral("foo"), QByteArrayLiteral("bar")}};
        m_socket = new SocketIoClient(QUrl(BuildSettings::current().socketUrl), options, this);
        // Everything is subscribed before the socket opens, so no frame finds nobody listening.
        connect(m_socket, &SocketIoClient::connected, this, &SocketService::registerUser);
        connect(m_socket, &SocketIoClient::connectError, this, [](const QString &message) {
            qCInfo(lcSync).noquote() << "real-time channel: connect error:" << message;
        });
        connect(
            m_socket, &SocketIoClient::eventReceived, this,
            [this](const QString &name, const nlohmann::ordered_json &payload, const QString &) {
                if (name == QStringLiteral("Cliplistener")) emit clipListenerEvent(payload);
            });
        m_socket->open();
    } catch (const std::exception &error) {
        // Never shown: the lists still work without the channel, and the next session retries.
        qCWarning(lcSync).noquote() << "fault in SocketService::connectSocket:" << error.what();
        ExceptionSendingService::report(QStringLiteral("SocketService::connectSocket"),
                                        QString::fromUtf8(error.what()));
    }
}

void SocketService::close() {
    if (!m_socket) return;
    SocketIoClient *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->close();
    socket->deleteLater(); // its handlers go with it
}

void SocketService::registerUser() {
    const auto session = Session::current();
    if (!m_socket || !session || !session->user) return;
    const qint64 id = session->user->id.value_or(0);
    m_socket->emitEvent(QStringLiteral("Register"),
                        nlohmann::ordered_json{{"userid", QString::number(id).toStdString()}});
}
