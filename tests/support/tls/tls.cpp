/*
 * Loads the test certificates and RSA keys from PEM fixtures, afresh on each call, and builds a
 * client configuration around the test CA.
 */
#include "support/tls/tls.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {
QSslCertificate cert(const char* name) {
    return QSslCertificate(readFixture(QStringLiteral("support/tls/") + QLatin1String(name)), QSsl::Pem);
}
QSslKey key(const char* name) {
    return QSslKey(readFixture(QStringLiteral("support/tls/") + QLatin1String(name)), QSsl::Rsa, QSsl::Pem);
}
} // namespace

QSslCertificate testCaCertificate() {
    return cert("ca.pem");
}
QSslCertificate testServerCertificate() {
    return cert("server.pem");
}
QSslKey testServerKey() {
    return key("server.key");
}
QSslCertificate selfSignedCertificate() {
    return cert("selfsigned.pem");
}
QSslKey selfSignedKey() {
    return key("selfsigned.key");
}

QSslConfiguration clientTrustingTestCa() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Replaces the default CA list instead of adding to it, and changes this copy only, so other
    // connections keep the application's default.
    config.setCaCertificates({testCaCertificate()});
    return config;
}

} // namespace zv::test
