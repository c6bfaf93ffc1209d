// The connection state on Linux comes from NetworkManager over the system bus. A bus daemon of
// the test's own stands in for the system bus, and a NetworkManager object of the test's own
// serves its state on it (this process runs alone, so the program's state object is made here).
#include "platform/connectivity.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class FakeNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)
  public:
    explicit FakeNetworkManager(uint state) : m_state(state) {}
    uint state() const { return m_state; }
    void change(uint state) {
        m_state = state;
        emit StateChanged(state);
    }

  signals:
    void StateChanged(uint state);

  private:
    uint m_state;
};

// NetworkManager's NMState values.
constexpr uint asleep = 10, disconnected = 20, connectedGlobal = 70;
} // namespace

TEST(NetworkManagerStateTest, FollowsTheStateNetworkManagerReports) {
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(10000)) GTEST_SKIP() << "dbus-daemon cannot start here";
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

    QDBusConnection networkManagerBus =
        QDBusConnection::connectToBus(address, QStringLiteral("network-manager"));
    ASSERT_TRUE(networkManagerBus.isConnected());
    FakeNetworkManager networkManager(disconnected);
    ASSERT_TRUE(networkManagerBus.registerObject(
        QStringLiteral("/org/freedesktop/NetworkManager"), &networkManager,
        QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(
        networkManagerBus.registerService(QStringLiteral("org.freedesktop.NetworkManager")));

    // Unknown until NetworkManager has answered: requests are tried.
    EXPECT_TRUE(Connectivity::hasConnection());
    EXPECT_TRUE(QTest::qWaitFor([] { return !Connectivity::hasConnection(); }, 10000))
        << "the reported state never arrived";

    networkManager.change(connectedGlobal);
    EXPECT_TRUE(QTest::qWaitFor([] { return Connectivity::hasConnection(); }, 10000));
    networkManager.change(asleep);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Connectivity::hasConnection(); }, 10000));

    QDBusConnection::disconnectFromBus(QStringLiteral("network-manager"));
    daemon.kill();
    daemon.waitForFinished(5000);
}

#include "test_network_manager_state.moc"
