#include "platform/single_instance.h"

#include "core/logging.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int handOverTimeoutMs = 1000;
constexpr qint64 maxMessageBytes = 1 << 20; // arguments beyond this are not worth keeping
} // namespace

namespace {
// Windows turns the name into the pipe \\.\pipe\<name>. Elsewhere a bare name would be a
// socket in the shared temporary folder, so it goes into the user's runtime folder instead.
QString serverName(const QString &identifier) {
#ifdef Q_OS_WIN
    return identifier;
#else
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? identifier : QString::fromLocal8Bit(runtime) + u'/' + identifier;
#endif
}
} // namespace

SingleInstance::SingleInstance(const QString &identifier, QObject *parent)
    : QObject(parent), m_identifier(serverName(identifier)) {}

bool SingleInstance::ensureSingleInstance(const QStringList &arguments) {
    QLocalSocket probe;
    probe.connectToServer(m_identifier);
    if (probe.waitForConnected(handOverTimeoutMs)) {
        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << arguments;
        probe.write(message);
        probe.waitForBytesWritten(handOverTimeoutMs);
        probe.disconnectFromServer();
        return false;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_identifier)) {
        // A name left behind by a crashed instance: nobody answered on it, so take it over.
        QLocalServer::removeServer(m_identifier);
        if (!m_server->listen(m_identifier))
            qCWarning(lcPlatform) << "single instance: cannot listen:" << m_server->errorString();
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto deliver = [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > maxMessageBytes) {
                socket->abort();
                return;
            }
            QDataStream stream(*buffer);
            QStringList arguments;
            stream.startTransaction();
            stream >> arguments;
            if (stream.commitTransaction()) {
                buffer->clear();
                emit argumentsReceived(arguments);
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, deliver);
        if (socket->bytesAvailable() > 0) deliver();
    }
}
