#pragma once

#include "realtime/socket_io_client.h"

#include <QPointer>

// The real-time channel: one instance for the whole program, holding at most one socket. Each
// new clip section replaces the socket (closing the old one first); the socket registers the
// signed-in user again after every (re)connection.
class SocketService : public QObject {
    Q_OBJECT
  public:
    static SocketService &instance();

    // (Re)opens the connection; returns at once, connecting proceeds in the background.
    void connectSocket();
    // Sends "Register" for the signed-in user; nothing without one.
    void registerUser();

    // The current socket, or null before the first connection.
    SocketIoClient *socket() const { return m_socket; }

    // Test-only: connection options (shorter reconnection delays) for sockets made from now on.
    void setOptionsForTests(const SocketIoOptions &options) { m_testOptions = options; }

  private:
    SocketService() = default;
    QPointer<SocketIoClient> m_socket;
    std::optional<SocketIoOptions> m_testOptions;
};

// What a "Cliplistener" event does to the clip collections.
namespace ClipListener {
// Applies one event payload; a faulty payload is reported without an alert and changes nothing.
void handle(const nlohmann::ordered_json &payload);
} // namespace ClipListener
