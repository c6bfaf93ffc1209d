#pragma once

#include "realtime/socket_io_client.h"

#include <QPointer>

// The real-time channel of a signed-in session, holding at most one socket. The application root
// opens it when the session's main frame is shown, and it closes when the session ends; the
// socket registers the signed-in user again after every (re)connection. While it is open, a
// connection ended by the service, by a restart or by the network is retried with growing
// delays.
class SocketService : public QObject {
    Q_OBJECT
  public:
    explicit SocketService(QObject *parent = nullptr) : QObject(parent) {}
    ~SocketService() override { close(); }

    // Opens the connection unless one is already open or being opened; returns at once,
    // connecting proceeds in the background.
    void connectSocket();
    // Leaves the channel and drops the socket; nothing happens without one.
    void close();
    // Sends "Register" for the signed-in user; nothing without one.
    void registerUser();

    // The current socket, or null while closed.
    SocketIoClient *socket() const { return m_socket; }
    // True while the channel is down after having been up since it was opened: events the
    // service sends meanwhile are lost, so the lists may be behind.
    bool isSyncOff() const { return m_syncOff; }

  signals:
    // A "Cliplistener" event, as received.
    void clipListenerEvent(const nlohmann::ordered_json &payload);
    // The channel is up again after it was down: whatever it announced meanwhile was missed.
    // Not signalled for the first connection of a socket.
    void reconnected();
    void syncOffChanged(bool off);

  private:
    void onConnected();
    void setSyncOff(bool off);

    QPointer<SocketIoClient> m_socket;
    bool m_wasConnected = false;
    bool m_syncOff = false;
};
