#pragma once

#include "realtime/socket_io_client.h"

#include <QPointer>

// The real-time channel: one instance for the whole program, holding at most one socket. The
// application root opens it when a session starts and closes it when the session ends; the
// socket registers the signed-in user again after every (re)connection.
class SocketService : public QObject {
    Q_OBJECT
  public:
    static SocketService &instance();

    // Opens the connection unless one is already open or being opened; returns at once,
    // connecting proceeds in the background.
    void connectSocket();
    // Leaves the channel and drops the socket; nothing happens without one.
    void close();
    // Sends "Register" for the signed-in user; nothing without one.
    void registerUser();

    // The current socket, or null while closed.
    SocketIoClient *socket() const { return m_socket; }

    // Test-only: connection options (shorter reconnection delays) for sockets made from now on.
    void setOptionsForTests(const SocketIoOptions &options) { m_testOptions = options; }

  signals:
    // A "Cliplistener" event, as received.
    void clipListenerEvent(const nlohmann::ordered_json &payload);

  private:
    SocketService() = default;
    QPointer<SocketIoClient> m_socket;
    std::optional<SocketIoOptions> m_testOptions;
};
