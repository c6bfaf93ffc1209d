#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running instance per user: the first start listens under a fixed name (a named pipe on
// Windows, a local socket elsewhere); a second start hands its arguments over and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &identifier, QObject *parent = nullptr);

    // True when no other instance answers; this one then listens. Otherwise the arguments are
    // sent to the running instance and false is returned.
    bool ensureSingleInstance(const QStringList &arguments);

signals:
    void argumentsReceived(const QStringList &arguments);

private:
    void readConnection();
    QString m_identifier;
    QLocalServer *m_server = nullptr;
};
