#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates for a test service on 127.0.0.1, made with the openssl tool in a temporary folder
// when the test runs (never committed): an authority the client is told to trust, a good
// certificate signed by it, and three that must be refused.
class TestCertificates {
  public:
    struct Pair {
        QString certificate;
        QString key;
    };

    TestCertificates();
    // Empty when all were made; what went wrong otherwise.
    QString problem() const { return m_problem; }

    QString authority() const { return m_dir.filePath(QStringLiteral("authority.pem")); }
    // For 127.0.0.1, signed by the authority, valid now.
    Pair good() const { return pair(QStringLiteral("good")); }
    // Signed by the authority, valid now, for another name.
    Pair wrongName() const { return pair(QStringLiteral("wrong-name")); }
    // For 127.0.0.1, valid now, signed by an authority nobody trusts.
    Pair unknownAuthority() const { return pair(QStringLiteral("unknown-authority")); }
    // For 127.0.0.1, signed by the authority, ended in 2020.
    Pair expired() const { return pair(QStringLiteral("expired")); }

  private:
    Pair pair(const QString &name) const {
        return {m_dir.filePath(name + QStringLiteral(".pem")),
                m_dir.filePath(name + QStringLiteral(".key"))};
    }
    bool openssl(const QStringList &arguments);
    bool authorityNamed(const QString &name);
    bool leaf(const QString &name, const QString &authority, const QString &subjectAltName,
              const QStringList &validity);

    QTemporaryDir m_dir;
    QString m_problem;
};
