/*
 * Makes a set of TLS certificates with the openssl command line for testing which ones a client
 * accepts. Two self-signed authorities come first, then the leaves they sign: one valid, one for
 * another host name, one from the second authority and one long expired. All files are named
 * relative to one temporary folder, which is the working directory of each openssl run. The first
 * failure stops the chain and leaves its reason in m_problem.
 */
#include "support/test_certificates.h"

#include <QFile>
#include <QProcess>

namespace {
// A minimal authority for "openssl ca", which alone can date a certificate in the past.
const char *const authorityConfig = R"([ca]
default_ca = test_ca
[test_ca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any_name
copy_extensions = copy
unique_subject = no
[any_name]
commonName = supplied
)";

// A short write counts as failure, just like a file that cannot be opened.
bool writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
} // namespace

TestCertificates::TestCertificates() {
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    const QStringList now{QStringLiteral("-days"), QStringLiteral("2")};
    // A one-day window in January 2020, so the certificate is expired under any correct clock.
    const QStringList past{QStringLiteral("-startdate"), QStringLiteral("20200101000000Z"),
                           QStringLiteral("-enddate"), QStringLiteral("20200102000000Z")};
    // Clients reach the service by this address, so it has to be in the certificate's alternative
    // names for the name check to pass.
    const QString here = QStringLiteral("IP:127.0.0.1");
    (void)(authorityNamed(QStringLiteral("authority")) &&
           authorityNamed(QStringLiteral("stranger")) &&
           leaf(QStringLiteral("good"), QStringLiteral("authority"), here, now) &&
           leaf(QStringLiteral("wrong-name"), QStringLiteral("authority"),
                QStringLiteral("DNS:service.example.invalid"), now) &&
           leaf(QStringLiteral("unknown-authority"), QStringLiteral("stranger"), here, now) &&
           leaf(QStringLiteral("expired"), QStringLiteral("authority"), here, past));
}

bool TestCertificates::openssl(const QStringList &arguments) {
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // Fails as well when openssl cannot be started or runs longer than a minute. The merged output
    // then goes into the message, as openssl explains its errors there.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_problem = QStringLiteral("openssl %1 failed: %2")
                        .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool TestCertificates::authorityNamed(const QString &name) {
    // With -x509 the request signs itself and becomes the authority's certificate. -nodes leaves
    // the key unencrypted, so no run stops to ask for a passphrase.
    return openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    name + QStringLiteral(".key"), QStringLiteral("-out"),
                    name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=Relavo test ") + name});
}

// Works in two steps: a request with a new key, then the signature by the named authority, whose
// .pem and .key must already exist.
bool TestCertificates::leaf(const QString &name, const QString &authority,
                            const QString &subjectAltName, const QStringList &validity) {
    const QString folder = m_dir.path() + u'/';
    // The index is emptied for each leaf, but the serial file is written only once and openssl
    // advances it. The four leaves so get serials 01 to 04, across both authorities.
    if (!writeFile(folder + QStringLiteral("ca.cnf"), authorityConfig) ||
        !writeFile(folder + QStringLiteral("index.txt"), {}) ||
        (!QFile::exists(folder + QStringLiteral("serial")) &&
         !writeFile(folder + QStringLiteral("serial"), "01\n"))) {
        m_problem = QStringLiteral("cannot write the authority's files");
        return false;
    }
    // The alternative name is put in the request and reaches the certificate through
    // copy_extensions in the configuration. The validity arguments go to the signing step, which
    // sets the dates.
    return openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                    QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    name + QStringLiteral(".key"), QStringLiteral("-out"),
                    name + QStringLiteral(".csr"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=") + subjectAltName}) &&
           openssl(QStringList{QStringLiteral("ca"), QStringLiteral("-batch"),
                               QStringLiteral("-config"), QStringLiteral("ca.cnf"),
                               QStringLiteral("-cert"), authority + QStringLiteral(".pem"),
                               QStringLiteral("-keyfile"), authority + QStringLiteral(".key"),
                               QStringLiteral("-in"), name + QStringLiteral(".csr"),
                               QStringLiteral("-out"), name + QStringLiteral(".pem"),
                               QStringLiteral("-notext")} +
                   validity);
}
