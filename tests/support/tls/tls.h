#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace zv::test {

// Test CA and localhost certificates of tests/support/tls.
QSslCertificate testCaCertificate();
QSslCertificate testServerCertificate();
QSslKey testServerKey();
QSslCertificate selfSignedCertificate();
QSslKey selfSignedKey();
// A client configuration that trusts only the test CA.
QSslConfiguration clientTrustingTestCa();

} // namespace zv::test
