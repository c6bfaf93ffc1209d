#include "services/socket_service.h"

#include "core/build_settings.h"
#include "core/logging.h"
#include "services/exception_sending_service.h"
#include "services/session_access.h"

void SocketService::connectSocket() {
    if (m_socket) {
        // Signed in again over a channel that stayed open (a refused session that showed the
        // splash without a sign-out): the channel now speaks for the user signed in. A channel
        // still connecting registers once it is up.
        if (m_socket->isConnected()) registerUser();
        return;
    }
    try {
        const BuildSettings &settings = BuildSettings::current();
        SocketIoOptions options;
        options.reconnectionDelay = settings.channelReconnectDelay;
        options.reconnectionDelayMax = settings.channelReconnectDelayMax;
        options.headers = {{QByteArrayLiteral("foo"), QByteArrayLiteral("bar")}};
        // The session is open for as long as the socket exists: a service that ends the
        // connection (a deploy, a restart) must not leave this PC out of sync until the next
        // sign-in.
        options.reconnectAfterServerDisconnect = true;
        m_wasConnected = false;
        setSyncOff(false);
        m_socket = new SocketIoClient(QUrl(settings.socketUrl), options, this);
        // Everything is subscribed before the socket opens, so no frame finds nobody listening.
        connect(m_socket, &SocketIoClient::connected, this, &SocketService::onConnected);
        connect(m_socket, &SocketIoClient::disconnected, this, [this](const QString &reason) {
            qCInfo(lcSync).noquote() << "real-time channel down:" << reason;
            setSyncOff(true);
        });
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
    m_wasConnected = false;
    setSyncOff(false);
}

void SocketService::onConnected() {
    registerUser();
    const bool again = std::exchange(m_wasConnected, true);
    setSyncOff(false);
    if (again) emit reconnected();
}

void SocketService::setSyncOff(bool off) {
    if (m_syncOff == off) return;
    m_syncOff = off;
    emit syncOffChanged(off);
}

void SocketService::registerUser() {
    const auto session = Session::current();
    if (!m_socket || !session || !session->user) return;
    const qint64 id = session->user->id.value_or(0);
    m_socket->emitEvent(QStringLiteral("Register"),
                        nlohmann::ordered_json{{"userid", QString::number(id).toStdString()}});
}
