/*
 * Makes throwaway certificates by running the openssl tool in a temporary directory and loading
 * the results into Qt types. The CA comes first, since its key signs the server's request; the
 * self-signed pair stands apart from it. A failed step throws, so callers never get a half-made
 * set. The tool has to be on the PATH.
 */
#include "support/portal/test_tls.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace zv::test {

namespace {

void openssl(const QString& dir, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    // A program that cannot start also makes waitForFinished return false, so a missing tool ends
    // here too, as does a run longer than 30 seconds.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + p.readAllStandardError().toStdString());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

TestTls make() {
    // The directory and its files are deleted on return, so everything must be loaded into memory
    // before then.
    QTemporaryDir tmp;
    const QString d = tmp.path();
    // -nodes leaves the keys without a passphrase, so they load below with none given; the key
    // type has to match QSsl::Ec there.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile ext(d + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the extension file");
    // Clients check the address against subjectAltName. The signing step takes the extensions from
    // this file, as openssl x509 does not copy them from the request by default.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "extendedKeyUsage=serverAuth\n");
    ext.close();

    openssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "30", "-subj",
                               "/CN=Zelvora Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                               "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    openssl(d, QStringList{QStringLiteral("req")} + ec +
                   QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
    openssl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                "-out", "server.pem", "-days", "30", "-extfile", "server.ext"});
    openssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{"-keyout", "self.key", "-out", "self.pem", "-days", "30", "-subj",
                               "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});

    TestTls tls;
    tls.ca = QSslCertificate(readAll(d + "/ca.pem"));
    tls.serverCert = QSslCertificate(readAll(d + "/server.pem"));
    tls.serverKey = QSslKey(readAll(d + "/server.key"), QSsl::Ec);
    tls.selfSignedCert = QSslCertificate(readAll(d + "/self.pem"));
    tls.selfSignedKey = QSslKey(readAll(d + "/self.key"), QSsl::Ec);
    if (tls.ca.isNull() || tls.serverCert.isNull() || tls.serverKey.isNull() || tls.selfSignedKey.isNull())
        throw std::runtime_error("test TLS material did not load");
    return tls;
}

} // namespace

// The static is built on the first call, also when threads race for it. If make() throws, the next
// call tries again.
const TestTls& testTls() {
    static const TestTls tls = make();
    return tls;
}

} // namespace zv::test
