#include "platform/connectivity.h"

#include "core/logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

// NetworkManager's own state, asked for once over the system bus and then followed through its
// StateChanged signal. Qt's network information would serve the same state, but it loads every
// backend it has to find this one, and the GLib one brings GIO and its libraries into the process.
namespace {
const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString path = QStringLiteral("/org/freedesktop/NetworkManager");

// NetworkManager's NMState values that mean no connection at all.
bool isDisconnected(uint state) {
    constexpr uint asleep = 10, disconnected = 20, disconnecting = 30;
    return state == asleep || state == disconnected || state == disconnecting;
}

class NetworkManagerState : public QObject {
    Q_OBJECT
  public:
    NetworkManagerState() {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            qCInfo(lcNet) << "no system bus; the connection is assumed to be up";
            return;
        }
        bus.connect(service, path, service, QStringLiteral("StateChanged"), this,
                    SLOT(onStateChanged(uint)));
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << service << QStringLiteral("State");
        // Answered while the first requests are on their way; until then the state is unknown.
        auto *answer = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *call) {
                    const QDBusPendingReply<QDBusVariant> reply = *call;
                    call->deleteLater();
                    if (reply.isError()) {
                        qCInfo(lcNet)
                            << "NetworkManager does not answer; the connection is assumed to be up";
                        return;
                    }
                    onStateChanged(reply.value().variant().toUInt());
                });
    }

    bool disconnected() const { return m_disconnected; }

  private slots:
    void onStateChanged(uint state) {
        if (isDisconnected(state) != m_disconnected)
            qCInfo(lcNet) << "NetworkManager reports"
                          << (isDisconnected(state) ? "no connection" : "a connection");
        m_disconnected = isDisconnected(state);
    }

  private:
    bool m_disconnected = false;
};
} // namespace

bool Connectivity::platformReportsDisconnected() {
    static NetworkManagerState *state = new NetworkManagerState;
    return state->disconnected();
}

#include "connectivity_linux.moc"
