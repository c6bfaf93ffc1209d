/*
 * Extends the process-wide default TLS configuration with authorities from a PEM file.
 */
#include "services/trusted_certificates.h"

#include "core/logging.h"

#include <QSslCertificate>
#include <QSslConfiguration>

bool TrustedCertificates::add(const QString &pemFile) {
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (authorities.isEmpty()) {
        qCWarning(lcNet).noquote() << "no certificate authority could be read from" << pemFile;
        return false;
    }
    // This is a copy that keeps the authorities already there; the additions take effect only
    // through setDefaultConfiguration, for sockets created afterwards.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}
